#pragma once
// The application context, shared by what the host hands to the framework for
// the life of the process.

#include <memory>

#include "pel/context/app_context.hpp"

namespace pel::host {

using SharedContext = std::shared_ptr<const pel::context::AppContext>;

}  // namespace pel::host

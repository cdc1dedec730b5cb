#pragma once
// Connects the framework's command bridge to the capability table of the
// application context.

#include <memory>

#include "pel/context/app_context.hpp"
#include "pel/framework/component.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::host {

using SharedContext = std::shared_ptr<const pel::context::AppContext>;

pel::fw::CommandCheck command_check(SharedContext context);
pel::fw::OpenerScopeCheck opener_scope_check(SharedContext context);

}  // namespace pel::host

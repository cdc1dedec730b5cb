#pragma once
// Connects the framework's command bridge to the capability table of the
// application context.

#include "pel/framework/component.hpp"
#include "pel/framework/standard_components.hpp"
#include "shared_context.hpp"

namespace pel::host {

pel::fw::CommandCheck command_check(SharedContext context);
pel::fw::OpenerScopeCheck opener_scope_check(SharedContext context);

}  // namespace pel::host

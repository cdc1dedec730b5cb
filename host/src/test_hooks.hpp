#pragma once
// Hooks of the test build only, so tests can drive a real page:
//   PEL_TEST_PLUGINS      JSON text that replaces the component sections
//   PEL_TEST_INIT_SCRIPT  path of a script added after every component's
//   PEL_TEST_WEB_RUNTIME  folder searched for the WebKitGTK helpers
//   PEL_TEST_INVOKE_KEY   the invoke key, in place of a random one
// Page console lines are written to standard error as "console: <line>".

#include "pel/context/app_context.hpp"
#include "pel/framework/app.hpp"

namespace pel::host {

void apply_test_overrides(pel::context::AppContext& context);
void add_test_hooks(pel::fw::AppBuilder& builder);

}  // namespace pel::host

#pragma once
// The `updater` component: the four `plugin:updater|…` host commands over
// Updater, with the window's update and package handles.

#include <string>
#include <vector>

#include "pel/context/app_config.hpp"
#include "pel/context/app_context.hpp"
#include "pel/framework/component.hpp"

namespace pel::updater {

// Reads the configuration's `updater` section; throws UpdateError when it is
// malformed. `current_args` are the program's arguments without its name,
// handed to an installer that restarts the program. A started installer ends
// the host through App::exit(0).
pel::fw::Component make_updater_component(const pel::context::AppConfig& config,
                                          const pel::context::PackageInfo& package,
                                          std::vector<std::string> current_args);

}  // namespace pel::updater

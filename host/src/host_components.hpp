#pragma once
// The host's components, registered in the order the framework initialises
// them and adds their page scripts.

#include <string>

#include "command_check.hpp"
#include "pel/framework/app.hpp"

namespace pel::host {

// Throws when a component cannot be made from its configuration section.
void register_host_components(pel::fw::AppBuilder& builder, const SharedContext& context,
                              const std::string& desktop_script, bool updates);

}  // namespace pel::host

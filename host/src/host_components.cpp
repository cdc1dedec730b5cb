/*
 * Assembles the application's components on the builder, with the command check drawn from the
 * shared context. The order of the calls is part of the behaviour.
 */
#include "host_components.hpp"

#include "pel/framework/command_line.hpp"
#include "pel/framework/log_component.hpp"
#include "pel/framework/standard_components.hpp"
#include "pel/updater/updater_component.hpp"
#include "single_instance_component.hpp"

namespace pel::host {
namespace {

// Has no setup of its own; it exists to bring the settings script into the pages.
pel::fw::Component desktop_component(const std::string& script) {
  pel::fw::Component desktop;
  desktop.name = "pel-desktop";
  desktop.init_scripts.push_back(script);
  return desktop;
}

}  // namespace

void register_host_components(pel::fw::AppBuilder& builder, const SharedContext& context,
                              const std::string& desktop_script, bool updates) {
  // Paths chosen in the save dialog are the only ones files may be written to.
  auto file_scope = std::make_shared<pel::fw::FileScope>();
  builder.set_command_check(command_check(context));
  // Comes first, so that a later start hands over and asks to exit before the other components are
  // set up.
  builder.add_component(single_instance_component());
  builder.add_component(pel::fw::make_log_component());
  builder.add_component(pel::fw::make_dialog_component(file_scope));
  builder.add_component(pel::fw::make_fs_component(file_scope));
  builder.add_component(pel::fw::make_opener_component(
      {.scope_check = opener_scope_check(context), .link_click_script = true}));
  builder.add_component(pel::fw::make_process_component());
  builder.add_component(desktop_component(desktop_script));
  if (updates) {
    std::vector<std::string> args = pel::fw::command_line();
    // Drops the program path: {"app", "--open"} becomes {"--open"}. Erasing from an empty list
    // would be undefined.
    if (!args.empty()) args.erase(args.begin());
    builder.add_component(
        pel::updater::make_updater_component(context->config, context->package, std::move(args)));
  }
}

}  // namespace pel::host

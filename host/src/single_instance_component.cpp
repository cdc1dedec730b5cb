#include "single_instance_component.hpp"

#include <memory>
#include <optional>

#include "pel/framework/app.hpp"
#include "pel/framework/log.hpp"
#include "pel/single_instance/single_instance.hpp"

namespace pel::host {
namespace {

namespace si = pel::single_instance;

// The hand-over's arguments and working directory are not used.
void focus_main_window(pel::fw::App& app) {
  pel::fw::Window* main = app.find_window("main");
  if (!main) return;
  main->restore_and_focus();
}

}  // namespace

pel::fw::Component single_instance_component() {
  auto held = std::make_shared<std::optional<si::SingleInstance>>();
  pel::fw::Component c;
  c.name = "single-instance";
  c.setup = [held](pel::fw::App& app) {
    auto instance = si::SingleInstance::acquire(
        app.config().identifier, [&app](const si::HandOver&) { focus_main_window(app); });
    // Logging starts after this component, so the line reaches no log.
    if (!instance.warning().empty()) {
      pel::fw::log(pel::fw::LogLevel::Warn, "pel_host::single_instance", instance.warning());
    }
    if (instance.role() == si::Role::HandedOver) {
      app.exit(0);
      return;
    }
    held->emplace(std::move(instance));
  };
  // Before a restart starts the new process, so that one becomes the first.
  c.on_exit = [held](pel::fw::App&) {
    if (*held) (*held)->release();
  };
  return c;
}

}  // namespace pel::host

// Process control: restart.

#include "pel/framework/app.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::fw {

Component make_process_component() {
  Component c;
  c.name = "process";
  c.commands["restart"] = [](App& app, const Invocation&) {
    // The invocation is ignored, so the command takes no arguments; success is reported only if
    // restart() returns.
    app.restart();
    return CommandResult::success();
  };
  return c;
}

}  // namespace pel::fw

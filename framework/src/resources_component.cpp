// Closing a resource handle that a page holds.

#include "command_args.hpp"
#include "window_components.hpp"

namespace pel::fw {

Component make_resources_component() {
  Component c;
  c.name = "resources";
  c.commands["close"] = [](App& app, const Invocation& call) {
    app.resources().close(call.window_label, required_arg<ResourceId>(call, "rid"));
    return CommandResult::success();
  };
  return c;
}

}  // namespace pel::fw

// The core window and web-view commands.

#include "window_components.hpp"

#include "command_args.hpp"
#include "main_thread_call.hpp"

namespace pel::fw {
namespace {

CommandResult get_all_windows(App& app, const Invocation&) {
  return CommandResult::success(call_on_main(app, [&app] { return app.window_labels(); }));
}

CommandResult set_focus(App& app, const Invocation& call) {
  const auto label = required_arg<std::string>(call, "label");
  const bool found = call_on_main(app, [&app, &label] {
    Window* window = app.find_window(label);
    if (window) window->focus();
    return window != nullptr;
  });
  if (!found) throw CommandError("window not found");
  return CommandResult::success();
}

WindowConfig window_options(const Invocation& call) {
  const auto options = required_arg<nlohmann::json>(call, "options");
  Invocation view = call;
  view.args = options;
  WindowConfig config;
  config.label = required_arg<std::string>(view, "label");
  config.url = optional_arg<std::string>(view, "url").value_or(config.url);
  config.title = optional_arg<std::string>(view, "title").value_or(config.title);
  config.width = optional_arg<double>(view, "width").value_or(config.width);
  config.height = optional_arg<double>(view, "height").value_or(config.height);
  config.min_width = optional_arg<double>(view, "minWidth");
  config.min_height = optional_arg<double>(view, "minHeight");
  config.max_width = optional_arg<double>(view, "maxWidth");
  config.max_height = optional_arg<double>(view, "maxHeight");
  config.resizable = optional_arg<bool>(view, "resizable").value_or(config.resizable);
  config.maximized = optional_arg<bool>(view, "maximized").value_or(config.maximized);
  config.visible = optional_arg<bool>(view, "visible").value_or(config.visible);
  config.decorations = optional_arg<bool>(view, "decorations").value_or(config.decorations);
  config.focus = optional_arg<bool>(view, "focus").value_or(config.focus);
  config.center = optional_arg<bool>(view, "center").value_or(config.center);
  return config;
}

CommandResult create_webview_window(App& app, const Invocation& call) {
  const WindowConfig config = window_options(call);
  if (auto error = call_on_main(app, [&app, &config] { return app.create_window(config); })) {
    throw CommandError(*error);
  }
  return CommandResult::success();
}

}  // namespace

Component make_window_component() {
  Component c;
  c.name = "window";
  c.commands["get_all_windows"] = get_all_windows;
  c.commands["set_focus"] = set_focus;
  return c;
}

Component make_webview_component() {
  Component c;
  c.name = "webview";
  c.commands["create_webview_window"] = create_webview_window;
  return c;
}

}  // namespace pel::fw

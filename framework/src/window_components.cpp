// The core window and web-view commands.

#include "window_components.hpp"

#include "command_args.hpp"
#include "main_thread_call.hpp"
#include "web_view_factory.hpp"

namespace pel::fw {
namespace {

// The labels are collected in a main-thread job, whose result comes back as the value of
// call_on_main.
CommandResult get_all_windows(App& app, const Invocation&) {
  return CommandResult::success(call_on_main(app, [&app] { return app.window_labels(); }));
}

CommandResult set_focus(App& app, const Invocation& call) {
  const auto label = required_arg<std::string>(call, "label");
  // The Window pointer stays inside the main-thread job and just a bool leaves it, so nothing here
  // can hold on to a window that closes later.
  const bool found = call_on_main(app, [&app, &label] {
    Window* window = app.find_window(label);
    // focus() does nothing for a hidden or minimised window, and the command still succeeds; an
    // unknown label is what makes it fail.
    if (window) window->focus();
    return window != nullptr;
  });
  if (!found) throw CommandError("window not found");
  return CommandResult::success();
}

}  // namespace

// The page's window settings; unnamed ones keep the framework's defaults.
void from_json(const nlohmann::json& json, WindowConfig& config) {
  expect_object(json);
  // The label is required: at() throws when it is absent.
  json.at("label").get_to(config.label);
  read_member(json, "url", config.url);
  read_member(json, "title", config.title);
  read_member(json, "width", config.width);
  read_member(json, "height", config.height);
  read_member(json, "minWidth", config.min_width);
  read_member(json, "minHeight", config.min_height);
  read_member(json, "maxWidth", config.max_width);
  read_member(json, "maxHeight", config.max_height);
  read_member(json, "resizable", config.resizable);
  read_member(json, "maximized", config.maximized);
  read_member(json, "visible", config.visible);
  read_member(json, "decorations", config.decorations);
  read_member(json, "focus", config.focus);
  read_member(json, "center", config.center);
}

namespace {

CommandResult create_webview_window(App& app, const Invocation& call) {
  const auto config = required_arg<WindowConfig>(call, "options");
  // A page of another origin would get the host's page scripts.
  if (!is_asset_page(resolve_window_url(config.url))) {
    throw CommandError("url is not a path of the application: " + config.url);
  }
  // create_window gives an error text on failure and an empty optional on success, so a set value
  // means that no window was made.
  if (auto error = call_on_main(app, [&app, &config] { return app.create_window(config); })) {
    throw CommandError(*error);
  }
  return CommandResult::success();
}

}  // namespace

// The component name and the map key together form the request's cmd, as in
// plugin:window|set_focus, so changing either breaks its callers.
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

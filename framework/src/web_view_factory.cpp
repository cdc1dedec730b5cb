/*
 * Builds an application window around a WebKit web view and wires the page to the host. Scripts
 * and message handlers go into a content manager, which the view is created with before its first
 * load. Page messages then arrive as signals: console text goes straight to its sink, while host
 * command requests pass only if the last committed document belongs to the asset origin. The same
 * origin test and address resolution are available to other code.
 */
#include "web_view_factory.hpp"

#include "command_bridge.hpp"
#include "pdf_window.hpp"
#include "pel/framework/app.hpp"
#include "pel/framework/log.hpp"

namespace pel::fw {
namespace {

constexpr std::string_view kOrigin = "pel_framework::web_view";

// Mirrors console output and uncaught errors of the page to the sink.
constexpr const char* kConsoleScript = R"JS((function () {
  const post = (text) => {
    try { window.webkit.messageHandlers.pelConsole.postMessage(String(text)); } catch (e) {}
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = function (...args) {
      post(level + ': ' + args.map((a) => (typeof a === 'string' ? a : JSON.stringify(a))).join(' '));
      return original.apply(this, args);
    };
  }
  window.addEventListener('error', (e) => post('uncaught: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => post('unhandled rejection: ' + String(e.reason)));
})();)JS";

void on_console_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* sink = static_cast<std::function<void(std::string_view)>*>(data);
  // The sink gets a view of this buffer, which is freed right after the call, so keeping the text
  // needs a copy.
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  (*sink)(text);
  g_free(text);
}

// Calls are judged by the address of the document that is showing: the
// web view's own URI already names a navigation's target while it is only
// starting, so the address is taken when a load commits.
struct InvokeTarget {
  // Borrowed, not copied: the setup given to build_window must outlive the views built from it,
  // because the handlers read it on later loads and messages.
  const WebViewSetup* setup;
  std::string label;
  // Empty until the first load commits, so a request arriving before that is dropped.
  std::string committed_uri;
};

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* target = static_cast<InvokeTarget*>(data);
  const char* uri = webkit_web_view_get_uri(web_view);
  target->committed_uri = uri ? uri : "";
  // Runs after committed_uri is updated, and for a committed document of any origin.
  if (target->setup->document_sink) target->setup->document_sink(target->label);
}

// Only the bridge world of a top frame on the asset origin can post here; the
// check of the committed document also drops a message that an old document
// posted while a page of another origin was taking its place.
void on_invoke_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* target = static_cast<InvokeTarget*>(data);
  if (!is_asset_page(target->committed_uri)) {
    log(LogLevel::Warn, kOrigin,
        "host command request dropped: window " + target->label + " shows " + target->committed_uri);
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Requests are expected as strings; a value of another type is ignored without a log entry.
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  target->setup->invoke_sink(target->label, target->committed_uri, text);
  g_free(text);
}

void connect_invoke_handler(WebKitUserContentManager* manager, const WebViewSetup& setup,
                            const std::string& label, WebKitWebView* web_view) {
  // Without an invoke sink no load handler is connected either, so document_sink is not called for
  // this view.
  if (!setup.invoke_sink) return;
  // Owned by the content manager, which the web view keeps alive as long as
  // itself; the web view's handler borrows it.
  auto* target = new InvokeTarget{&setup, label, {}};
  g_signal_connect_data(manager, "script-message-received::pelInvoke",
                        G_CALLBACK(on_invoke_message), target,
                        [](gpointer p, GClosure*) { delete static_cast<InvokeTarget*>(p); },
                        GConnectFlags(0));
  g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), target);
  // Registered after the signal is connected, so no message can arrive without a listener. The
  // name must match the signal's detail, pelInvoke.
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kInvokeHandler,
                                                                       kBridgeWorld);
}

struct ScriptPlace {
  // Null for the page's own world.
  const char* world = nullptr;
  // Only pages of the asset origin get the script.
  bool asset_pages_only = true;
};

void add_user_script(WebKitUserContentManager* manager, const std::string& source, ScriptPlace place) {
  const std::string asset_pages = std::string(kAssetOrigin) + "/*";
  // WebKit expects a null-terminated list of patterns here; passing null instead of a list lets
  // the script into pages of any address.
  const gchar* allow[] = {asset_pages.c_str(), nullptr};
  const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  const auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  const gchar* const* allowed = place.asset_pages_only ? allow : nullptr;
  WebKitUserScript* script =
      place.world ? webkit_user_script_new_for_world(source.c_str(), frames, time, place.world, allowed, nullptr)
                  : webkit_user_script_new(source.c_str(), frames, time, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference to the script, so the local one is dropped.
  webkit_user_script_unref(script);
}

WebKitUserContentManager* build_content_manager(const WebViewSetup& setup) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  if (setup.console_sink) {
    // The heap copy belongs to the signal connection, whose destroy notifier deletes it when the
    // manager goes away.
    auto* sink = new std::function<void(std::string_view)>(setup.console_sink);
    g_signal_connect_data(
        manager, "script-message-received::pelConsole", G_CALLBACK(on_console_message), sink,
        [](gpointer p, GClosure*) { delete static_cast<std::function<void(std::string_view)>*>(p); },
        GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler(manager, "pelConsole");
    // Pages of other origins report too; the console carries no key.
    add_user_script(manager, kConsoleScript, {.asset_pages_only = false});
  }
  // The bridge lives in a separate script world, where page scripts cannot see its variables; the
  // init scripts below use the page's own world. Both are limited to asset pages.
  if (!setup.bridge_script.empty()) add_user_script(manager, setup.bridge_script, {.world = kBridgeWorld});
  for (const auto& source : setup.init_scripts) add_user_script(manager, source, {});
  return manager;
}

void apply_size_hints(GtkWindow* window, const WindowConfig& config) {
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  // One given bound is enough to set the hint, and the other is filled in. With only max_width =
  // 800 the limit is 800 by 32767, which leaves the height practically free; a missing minimum
  // becomes 0 in the same way.
  if (config.max_width || config.max_height) {
    geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  // GTK reads only the geometry fields named in the mask, so the zeroed ones do not act as limits.
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
}

}  // namespace

// Turns a configured address into one the view can load. Text with a scheme is returned unchanged;
// anything else is taken as a path on the asset origin. Thus "/a/b.html" and "a/b.html" both give
// the origin plus "/a/b.html", while "", "/" and "/index.html" give the origin plus "/".
std::string resolve_window_url(std::string_view url) {
  const std::string text(url);
  if (g_uri_peek_scheme(text.c_str())) return text;
  std::string_view path = url;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path == "index.html") path = {};
  return std::string(kAssetOrigin) + "/" + std::string(path);
}

bool is_asset_page(std::string_view url) {
  if (!url.starts_with(kAssetOrigin)) return false;
  const std::string_view rest = url.substr(kAssetOrigin.size());
  // The origin must end exactly here. Without this check, a longer host name or port that merely
  // begins with the same text would count as an asset page.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::unique_ptr<Window> build_window(const WindowConfig& config, const WebViewSetup& setup) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  apply_size_hints(window, config);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_focus_on_map(window, config.focus);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.maximized) gtk_window_maximize(window);

  WebKitUserContentManager* manager = build_content_manager(setup);
  // Both properties can be set only at construction, which is why the manager is built first.
  auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context,
                                                "user-content-manager", manager, nullptr));
  // Must come before the load below, so that the first commit is recorded and its page's requests
  // are accepted.
  connect_invoke_handler(manager, setup, config.label, web_view);
  // The view now holds its own reference to the manager.
  g_object_unref(manager);
  open_pdf_windows_from(web_view, {.title = config.title});
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(web_view));
  webkit_web_view_load_uri(web_view, resolve_window_url(config.url).c_str());
  // A window configured as hidden still loads its page; it is just not shown yet.
  if (config.visible) gtk_widget_show_all(widget);
  return std::make_unique<Window>(config, widget, web_view);
}

}  // namespace pel::fw

// The desktop benchmark's floor: a bare WebKitGTK window, as small as such a program gets, showing the
// page in one folder. Nothing of the host is in it: no components, no bridge, no page scripts but one that
// reports once an element is drawn. The folder is served from memory under its own secure scheme, read
// whole before the window opens, each answer a view of those bytes.
// Usage: pel_bare_window FOLDER SELECTOR; writes "PEL-BENCH {"painted": <wall-clock ms>}" on standard
// error once SELECTOR is painted.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr const char* kScheme = "bare";
constexpr const char* kHandler = "pelBench";

// The page's own clock, so the driver's and the page's times agree as the host's benchmark does.
constexpr const char* kReportScript = R"JS(
(() => {
  const painted = () => requestAnimationFrame(() => requestAnimationFrame(() =>
    window.webkit.messageHandlers.pelBench.postMessage(String(performance.timeOrigin + performance.now()))));
  const drawn = () => (document.querySelector(SELECTOR) ? painted() : requestAnimationFrame(drawn));
  drawn();
})();
)JS";

using Files = std::map<std::string, GBytes*>;

Files read_folder(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files["/" + entry.path().lexically_relative(folder).generic_string()] = g_bytes_new(text.data(), text.size());
  }
  return files;
}

const char* media_type(const std::string& path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  return "application/octet-stream";
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* files = static_cast<const Files*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  const auto found = files->find(path);
  if (found == files->end()) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(found->second);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(found->second)),
                                   media_type(path));
  g_object_unref(stream);
}

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* time = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::fprintf(stderr, "PEL-BENCH {\"painted\": %s}\n", time);
  std::fflush(stderr);
  g_free(time);
}

std::string report_script(const std::string& selector) {
  std::string script = kReportScript;
  // Quoted as it stands: the benchmark passes plain class selectors.
  script.replace(script.find("SELECTOR"), 8, "'" + selector + "'");
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER SELECTOR\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  static Files files = read_folder(argv[1]);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, on_request, &files, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(), G_CALLBACK(on_report),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, kHandler);
  WebKitUserScript* script =
      webkit_user_script_new(report_script(argv[2]).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, nullptr));
  g_object_unref(manager);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (std::string(kScheme) + "://localhost/").c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

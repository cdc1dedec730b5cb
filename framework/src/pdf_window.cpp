#include "pdf_window.hpp"

#include "pel/framework/app.hpp"
#include "pel/framework/log.hpp"
#include "save_dialog.hpp"

namespace pel::fw {
namespace {

constexpr std::string_view kOrigin = "pel_framework::pdf_window";
constexpr std::string_view kBlobScheme = "blob:";
constexpr std::string_view kPdfMediaType = "application/pdf";
// The web view's own PDF viewer runs in a frame of this scheme.
constexpr std::string_view kViewerScheme = "webkit-pdfjs-viewer:";
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr const char* kDefaultName = "document.pdf";
// Marks a PDF window's web view with its document.
constexpr const char* kDocumentKey = "pel-pdf-document";

// Owned by the document's web view.
struct Document {
  std::string address;
  GtkWidget* window;
};

// The opener names the window "<unique part>/<file name>" (window.open's target); the file name is
// what follows the last "/".
std::string document_name(const char* window_name) {
  const std::string name = window_name ? window_name : "";
  const std::string file = name.substr(name.find_last_of('/') + 1);
  if (file.empty() || file == "." || file == ".." || file.find('\\') != std::string::npos) return kDefaultName;
  return file;
}

void destroy_later(GtkWidget* window) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(p));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window), g_object_unref);
}

std::string request_address(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// The window stays on its document: a link in the PDF or a script of the
// opener that points it elsewhere is not followed.
void decide_navigation(WebKitPolicyDecision* decision, const Document& document) {
  const std::string address = request_address(decision);
  if (address == document.address || address.starts_with(kViewerScheme)) {
    webkit_policy_decision_use(decision);
    return;
  }
  // The viewer's save hands the document over as a blob of its own: it is saved, not shown.
  if (address.starts_with(kBlobScheme)) {
    webkit_policy_decision_download(decision);
    return;
  }
  log(LogLevel::Warn, kOrigin, "PDF window does not leave its document for " + address);
  webkit_policy_decision_ignore(decision);
}

// Only a PDF is shown; the window appears once the document is known to be one.
void decide_response(WebKitPolicyDecision* decision, const Document& document) {
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
    webkit_policy_decision_use(decision);
    return;
  }
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
  const char* media_type = webkit_uri_response_get_mime_type(response);
  if (media_type && media_type == kPdfMediaType) {
    webkit_policy_decision_use(decision);
    gtk_widget_show_all(document.window);
    gtk_window_present(GTK_WINDOW(document.window));
    return;
  }
  log(LogLevel::Warn, kOrigin, std::string("new window refused for a document of type ") +
                                   (media_type ? media_type : "unknown"));
  webkit_policy_decision_ignore(decision);
  destroy_later(document.window);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  const auto& document = *static_cast<Document*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      decide_navigation(decision, document);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      decide_response(decision, document);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
  }
  return FALSE;
}

// The window closes when its page asks (window.close()).
void on_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

void ask_destination(WebKitDownload* download, const std::string& name) {
  const SaveDialogRequest request{.default_path = name,
                                  .title = std::nullopt,
                                  .filters = {{"PDF", {"pdf"}}},
                                  .can_create_directories = true};
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* owner = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  show_save_dialog(owner && GTK_IS_WINDOW(owner) ? GTK_WINDOW(owner) : nullptr, request,
                   [download](std::optional<std::string> path) {
                     if (path) {
                       webkit_download_set_allow_overwrite(download, TRUE);
                       webkit_download_set_destination(download, path->c_str());
                       log(LogLevel::Info, kOrigin, "saving the PDF to " + *path);
                     } else {
                       webkit_download_cancel(download);
                     }
                     g_object_unref(download);
                   });
}

void on_window_name(GObject* view, GAsyncResult* result, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  char* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  ask_destination(download, document_name(text));
  g_free(text);
  if (value) g_object_unref(value);
}

// The viewer's save asks where: the native save dialog with the document's name, in the user's
// documents. The download waits for the answer; a cancelled dialog cancels it.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
  g_object_ref(download);
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) {
    ask_destination(download, kDefaultName);
    return TRUE;
  }
  webkit_web_view_evaluate_javascript(view, "window.name", -1, nullptr, nullptr, nullptr, on_window_name, download);
  return TRUE;
}

void on_download_failed(WebKitDownload*, GError* error, gpointer) {
  if (error && !g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    log(LogLevel::Error, kOrigin, std::string("saving the PDF failed: ") + error->message);
}

// Downloads of the web context: those of a PDF window are its saves; others are left alone.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view || !g_object_get_data(G_OBJECT(view), kDocumentKey)) return;
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
}

void follow_downloads(WebKitWebContext* context) {
  constexpr const char* kFollowed = "pel-pdf-downloads";
  if (g_object_get_data(G_OBJECT(context), kFollowed)) return;
  g_object_set_data(G_OBJECT(context), kFollowed, GINT_TO_POINTER(1));
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

GtkWidget* build_document_window(WebKitWebView* opener, const PdfWindowOptions& options,
                                 const std::string& address) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  // Related to the opener, so the opener's blob is within reach. WebKit
  // gives it the opener's scripts too, which only enter pages of the asset
  // origin: the window never shows one, since it does not leave its document.
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  auto* document = new Document{address, window};
  g_object_set_data(G_OBJECT(view), kDocumentKey, document);
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), document,
                        [](gpointer p, GClosure*) { delete static_cast<Document*>(p); }, GConnectFlags(0));
  follow_downloads(webkit_web_view_get_context(view));
  g_signal_connect(view, "close", G_CALLBACK(on_close), window);
  return GTK_WIDGET(view);
}

GtkWidget* on_create(WebKitWebView* opener, WebKitNavigationAction* action, gpointer data) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = uri ? uri : "";
  if (!is_own_blob_address(address)) {
    log(LogLevel::Debug, kOrigin, "no new window for " + address);
    return nullptr;
  }
  return build_document_window(opener, *static_cast<PdfWindowOptions*>(data), address);
}

}  // namespace

bool is_own_blob_address(std::string_view url) {
  if (!url.starts_with(kBlobScheme)) return false;
  const std::string_view inner = url.substr(kBlobScheme.size());
  if (!inner.starts_with(kAssetOrigin)) return false;
  const std::string_view path = inner.substr(kAssetOrigin.size());
  return path.size() > 1 && path.front() == '/';
}

void open_pdf_windows_from(WebKitWebView* opener, const PdfWindowOptions& options) {
  // A PDF is opened once it is made, which may be long after the click that
  // asked for it; on_create decides what opens.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(opener), TRUE);
  g_signal_connect_data(opener, "create", G_CALLBACK(on_create), new PdfWindowOptions(options),
                        [](gpointer p, GClosure*) { delete static_cast<PdfWindowOptions*>(p); },
                        GConnectFlags(0));
}

}  // namespace pel::fw

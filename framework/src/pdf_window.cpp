#include "pdf_window.hpp"

#include "pel/framework/app.hpp"
#include "pel/framework/log.hpp"

namespace pel::fw {
namespace {

constexpr std::string_view kOrigin = "pel_framework::pdf_window";
constexpr std::string_view kBlobScheme = "blob:";
constexpr std::string_view kPdfMediaType = "application/pdf";
// The web view's own PDF viewer runs in a frame of this scheme.
constexpr std::string_view kViewerScheme = "webkit-pdfjs-viewer:";
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

// Owned by the document's web view.
struct Document {
  std::string address;
  GtkWidget* window;
};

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
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), new Document{address, window},
                        [](gpointer p, GClosure*) { delete static_cast<Document*>(p); }, GConnectFlags(0));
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

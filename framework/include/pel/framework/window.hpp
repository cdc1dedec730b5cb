#pragma once
// A top-level window holding one web view. Lives on the main thread.

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pel/framework/config.hpp"

namespace pel::fw {

class Window {
 public:
  Window(const WindowConfig& config, GtkWidget* window, WebKitWebView* web_view);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return web_view_; }

  bool is_visible() const;
  bool is_minimized() const;
  // Restores a minimised window, then brings it to the front. The window
  // manager restores it asynchronously, so the focus request does not wait
  // for the minimised state to clear.
  void restore_and_focus();
  // Brings a visible, not minimised window to the front; a minimised window
  // stays as it is.
  void focus();

 private:
  std::string label_;
  GtkWidget* window_;
  WebKitWebView* web_view_;
};

}  // namespace pel::fw

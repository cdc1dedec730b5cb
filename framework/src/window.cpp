/*
 * Answers visibility questions about a GTK window and brings it to the front, with focus()
 * building on restore_and_focus().
 */
#include "pel/framework/window.hpp"

namespace pel::fw {

Window::Window(const WindowConfig& config, GtkWidget* window, WebKitWebView* web_view)
    : label_(config.label), window_(window), web_view_(web_view) {}

bool Window::is_visible() const { return gtk_widget_get_visible(window_); }

bool Window::is_minimized() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  // A window without a GdkWindow yet counts as not minimised.
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
}

void Window::restore_and_focus() {
  if (!is_visible()) return;
  // Presenting also un-minimises.
  gtk_window_present(gtk_window());
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void Window::focus() {
  // Leaves a minimised window alone, whereas restore_and_focus() called directly brings it back.
  if (is_minimized()) return;
  restore_and_focus();
}

}  // namespace pel::fw

/*
 * Checks for the web runtime by looking for an executable WebKitWebProcess in a given directory,
 * and reports its absence in a blocking dialog.
 */
#include "web_runtime.hpp"

#include <gtk/gtk.h>

namespace pel::fw {

bool web_runtime_available(const std::string& runtime_dir) {
  gchar* helper = g_build_filename(runtime_dir.c_str(), "WebKitWebProcess", nullptr);
  const bool present = g_file_test(helper, G_FILE_TEST_IS_EXECUTABLE);
  g_free(helper);
  return present;
}

void show_missing_runtime_dialog() {
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
      "Could not find the WebKitGTK runtime.\n\n"
      "Make sure it is installed: your distribution ships it as the package "
      "libwebkit2gtk-4.1-0.\n\n"
      "You may have it installed in another location, but it is not available for this "
      "program.");
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  // Runs a nested main loop, so GTK must be initialised beforehand; the response does not destroy
  // the dialog, hence the next call.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace pel::fw

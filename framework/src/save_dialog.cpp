/*
 * Shows a GTK save chooser without blocking. show_save_dialog configures the dialog, gives a heap
 * copy of the answer callback to the response signal and returns. on_response later turns the
 * outcome into a path or nothing, calls the callback, then frees it and destroys the dialog.
 */
#include "save_dialog.hpp"

#include <filesystem>

namespace pel::fw {
namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    // Extensions come without a dot: "pdf" becomes the pattern "*.pdf".
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// An existing folder opens the dialog there; otherwise the file name is proposed in its parent
// folder, or in the user's documents when it names none (not the program's working folder); no
// path at all opens the documents too.
void apply_default_path(GtkFileChooser* chooser, const std::optional<std::string>& given) {
  if (!given) {
    gtk_file_chooser_set_current_folder(chooser, user_documents_folder().c_str());
    return;
  }
  const std::filesystem::path path(*given);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, std::filesystem::absolute(path, ec).c_str());
    return;
  }
  // With no such directory, "out/a.pdf" proposes a.pdf in the absolute form of out, and a bare
  // "a.pdf" proposes it in the documents folder.
  if (path.has_filename()) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    const std::string folder =
        path.has_parent_path() ? std::filesystem::absolute(path.parent_path(), ec).string() : user_documents_folder();
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    return;
  }
  // Reached, for example, by "/missing/", which ends in a separator and so has no file name to
  // propose.
  gtk_file_chooser_set_current_folder(chooser, path.c_str());
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<SaveDialogAnswer*>(data);
  std::optional<std::string> chosen;
  // Cancelling or closing the dialog gives another response code, so the callback receives an
  // empty optional.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = file;
      g_free(file);
    }
  }
  (*answer)(chosen);
  delete answer;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

std::string user_documents_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  std::error_code ec;
  // The configured folder can be unset or no longer exist; both cases fall back to the home
  // folder.
  if (documents && std::filesystem::is_directory(documents, ec)) return documents;
  return g_get_home_dir();
}

void show_save_dialog(GtkWindow* owner, const SaveDialogRequest& request, SaveDialogAnswer answer) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.value_or("Save File").c_str(), owner,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, request.filters);
  apply_default_path(chooser, request.default_path);
  if (request.can_create_directories) gtk_file_chooser_set_create_folders(chooser, *request.can_create_directories);
  // Ownership of the copied callback passes to on_response, which deletes it after the call.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new SaveDialogAnswer(std::move(answer)));
  gtk_widget_show(dialog);
}

}  // namespace pel::fw

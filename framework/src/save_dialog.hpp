#pragma once
// The native save dialog, shared by `plugin:dialog|save` and the PDF window's own save.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace pel::fw {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogRequest {
  std::optional<std::string> default_path;
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<bool> can_create_directories;
};

// The chosen path, or nothing when the user cancelled.
using SaveDialogAnswer = std::function<void(std::optional<std::string>)>;

// The user's documents folder (the home folder where the desktop names none), where a proposed
// file name without a folder is offered.
std::string user_documents_folder();

// Shows the dialog modal to `owner` (which may be null); on the main thread. `answer` is called
// once, on the main thread, when the dialog closes.
void show_save_dialog(GtkWindow* owner, const SaveDialogRequest& request, SaveDialogAnswer answer);

}  // namespace pel::fw

// Native dialogs: the save dialog, and the page script for alert/confirm.

#include <future>
#include <vector>

#include "command_args.hpp"
#include "pel/framework/app.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::fw {
namespace {

constexpr const char* kDialogScript = R"JS(
  const invoke = window.__PEL_INTERNALS__.invoke;
  window.alert = function (message) {
    invoke('plugin:dialog|message', { message: String(message) });
  };
  window.confirm = function (message) {
    return invoke('plugin:dialog|message', { message: String(message), buttons: 'OkCancel' })
      .then((answer) => answer === 'Ok');
  };
)JS";

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveOptions {
  std::optional<std::string> default_path;
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<bool> can_create_directories;
};

void from_json(const nlohmann::json& json, FileFilter& filter) {
  json.at("name").get_to(filter.name);
  json.at("extensions").get_to(filter.extensions);
}

void from_json(const nlohmann::json& json, SaveOptions& options) {
  expect_object(json);
  read_member(json, "defaultPath", options.default_path);
  read_member(json, "title", options.title);
  read_member(json, "filters", options.filters);
  read_member(json, "canCreateDirectories", options.can_create_directories);
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// An existing folder opens the dialog there; otherwise the file name is
// proposed in its parent folder, if it names one.
void apply_default_path(GtkFileChooser* chooser, const std::string& given) {
  const std::filesystem::path path(given);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, std::filesystem::absolute(path, ec).c_str());
    return;
  }
  if (path.has_filename()) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    if (path.has_parent_path()) {
      gtk_file_chooser_set_current_folder(chooser,
                                          std::filesystem::absolute(path.parent_path(), ec).c_str());
    }
    return;
  }
  gtk_file_chooser_set_current_folder(chooser, path.c_str());
}

using SaveAnswer = std::promise<std::optional<std::string>>;

void on_save_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<SaveAnswer*>(data);
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = file;
      g_free(file);
    }
  }
  answer->set_value(chosen);
  delete answer;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void show_save_dialog(App& app, const std::string& window_label, const SaveOptions& options,
                      SaveAnswer* answer) {
  Window* owner = app.find_window(window_label);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      options.title.value_or("Save File").c_str(), owner ? owner->gtk_window() : nullptr,
      GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
      nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  if (options.default_path) apply_default_path(chooser, *options.default_path);
  if (options.can_create_directories) gtk_file_chooser_set_create_folders(chooser, *options.can_create_directories);
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), answer);
  gtk_widget_show(dialog);
}

CommandResult save(App& app, const Invocation& call, FileScope& scope) {
  // Read completely here: the dialog is built on the main thread, where a
  // page's malformed options must not be able to throw.
  const SaveOptions options = optional_arg<SaveOptions>(call, "options").value_or(SaveOptions{});
  auto* answer = new SaveAnswer();
  auto chosen = answer->get_future();
  app.post_to_main([&app, label = call.window_label, options, answer] {
    show_save_dialog(app, label, options, answer);
  });
  // The worker waits while the dialog runs on the main loop.
  const std::optional<std::string> path = chosen.get();
  if (!path) return CommandResult::success(nullptr);
  const std::string absolute = std::filesystem::absolute(*path).lexically_normal().string();
  scope.allow(absolute);
  return CommandResult::success(absolute);
}

}  // namespace

Component make_dialog_component(std::shared_ptr<FileScope> scope) {
  Component c;
  c.name = "dialog";
  c.init_scripts.push_back(kDialogScript);
  c.commands["save"] = [scope](App& app, const Invocation& call) { return save(app, call, *scope); };
  return c;
}

}  // namespace pel::fw

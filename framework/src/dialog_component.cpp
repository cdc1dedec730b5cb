// Native dialogs: the save dialog, and the message box behind the pages' alert() and confirm().

#include <future>
#include <vector>

#include "command_args.hpp"
#include "pel/framework/app.hpp"
#include "pel/framework/standard_components.hpp"
#include "save_dialog.hpp"

namespace pel::fw {

// The save-dialog options of a call, found by the JSON reader next to their types.
void from_json(const nlohmann::json& json, FileFilter& filter) {
  json.at("name").get_to(filter.name);
  json.at("extensions").get_to(filter.extensions);
}

void from_json(const nlohmann::json& json, SaveDialogRequest& options) {
  expect_object(json);
  read_member(json, "defaultPath", options.default_path);
  read_member(json, "title", options.title);
  read_member(json, "filters", options.filters);
  read_member(json, "canCreateDirectories", options.can_create_directories);
}

namespace {

// alert() returns at once, as a page expects; confirm() answers a promise of the user's choice.
constexpr const char* kDialogScript = R"JS(
  const invoke = window.__PEL_INTERNALS__.invoke;
  window.alert = function (message) {
    invoke('plugin:dialog|message', { message: String(message) }).catch(() => undefined);
  };
  window.confirm = function (message) {
    return invoke('plugin:dialog|message', { message: String(message), buttons: 'OkCancel' })
      .then((answer) => answer === 'Ok');
  };
)JS";

GtkWindow* owner_of(App& app, const std::string& window_label) {
  Window* owner = app.find_window(window_label);
  return owner ? owner->gtk_window() : nullptr;
}

CommandResult save(App& app, const Invocation& call, FileScope& scope) {
  // Read completely here: the dialog is built on the main thread, where a
  // page's malformed options must not be able to throw.
  const SaveDialogRequest options = optional_arg<SaveDialogRequest>(call, "options").value_or(SaveDialogRequest{});
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  auto chosen = answer->get_future();
  app.post_to_main([&app, label = call.window_label, options, answer] {
    show_save_dialog(owner_of(app, label), options, [answer](std::optional<std::string> path) { answer->set_value(path); });
  });
  // The worker waits while the dialog runs on the main loop.
  const std::optional<std::string> path = chosen.get();
  if (!path) return CommandResult::success(nullptr);
  const std::string absolute = std::filesystem::absolute(*path).lexically_normal().string();
  scope.allow(absolute);
  return CommandResult::success(absolute);
}

// A message box modal to the calling window: "Ok" alone, or "Ok" and "Cancel". Answers the
// button chosen; closing the box counts as "Cancel" (as "Ok" when it has only that button).
CommandResult message(App& app, const Invocation& call) {
  const auto text = required_arg<std::string>(call, "message");
  const auto title = optional_arg<std::string>(call, "title");
  const bool ok_cancel = optional_arg<std::string>(call, "buttons").value_or("Ok") == "OkCancel";
  auto answer = std::make_shared<std::promise<std::string>>();
  auto chosen = answer->get_future();
  app.post_to_main([&app, label = call.window_label, text, title, ok_cancel, answer] {
    GtkWidget* box = gtk_message_dialog_new(owner_of(app, label), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                            ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    if (title) gtk_window_set_title(GTK_WINDOW(box), title->c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);  // Return answers "Ok"
    auto* done = new std::shared_ptr<std::promise<std::string>>(answer);
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
                       auto* promise = static_cast<std::shared_ptr<std::promise<std::string>>*>(data);
                       const bool only_ok = !gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_CANCEL);
                       (*promise)->set_value(response == GTK_RESPONSE_OK || only_ok ? "Ok" : "Cancel");
                       delete promise;
                       gtk_widget_destroy(GTK_WIDGET(dialog));
                     }),
                     done);
    gtk_widget_show(box);
  });
  return CommandResult::success(chosen.get());
}

}  // namespace

Component make_dialog_component(std::shared_ptr<FileScope> scope) {
  Component c;
  c.name = "dialog";
  c.init_scripts.push_back(kDialogScript);
  c.commands["save"] = [scope](App& app, const Invocation& call) { return save(app, call, *scope); };
  c.commands["message"] = message;
  return c;
}

}  // namespace pel::fw

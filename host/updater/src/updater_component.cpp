/*
 * Turns calls from a page into runs of the updater: arguments are read from the call's JSON, an
 * Updater is built for that one call, and the outcome goes back as JSON. The steps are linked
 * through the application's resource table: check stores an Update and returns its rid, download
 * takes that rid and stores the package bytes under a second id, and install needs both.
 * download_and_install goes from the update's rid to the end in a single call. Resources are
 * stored and looked up under the calling window's label, so an id is used together with the window
 * that got it.
 */
#include "pel/updater/updater_component.hpp"

#include <memory>

#include "pel/framework/app.hpp"
#include "pel/updater/error.hpp"
#include "pel/updater/updater.hpp"

namespace pel::updater {
namespace {

using nlohmann::json;
using pel::fw::App;
using pel::fw::CommandError;
using pel::fw::CommandResult;
using pel::fw::Invocation;
using pel::fw::ResourceId;
using Bytes = std::vector<std::uint8_t>;

// "install" of "plugin:updater|install", as the framework's argument errors name commands.
std::string short_name(const Invocation& call) { return call.command.substr(call.command.find('|') + 1); }

// Reads argument `key` of the call, or nothing when it is absent or null.
template <class T>
std::optional<T> arg(const Invocation& call, const char* key) {
  // The order of the tests matters: operator[] on a const json needs an object that holds the key,
  // so both checks come before the null test.
  if (!call.args.is_object() || !call.args.contains(key) || call.args[key].is_null()) return std::nullopt;
  try {
    // A value of the wrong JSON type, such as a string given for a number, makes get throw; it is
    // rethrown as an UpdateError that names the argument and the command.
    return call.args[key].get<T>();
  } catch (const json::exception& e) {
    throw UpdateError(std::string("invalid args `") + key + "` for command `" + short_name(call) + "`: " + e.what());
  }
}

// Absent and null fail alike here, because arg reports both as nothing. A value of the wrong type
// has already thrown inside arg, with its own message.
template <class T>
T required(const Invocation& call, const char* key) {
  auto value = arg<T>(call, key);
  if (!value) throw UpdateError("command " + short_name(call) + " missing required key " + key);
  return std::move(*value);
}

// An absent timeout stays nullopt; a given 0 is passed on as a timeout of zero milliseconds, which
// is not the same thing.
std::optional<std::chrono::milliseconds> timeout_arg(const Invocation& call) {
  const auto ms = arg<std::uint64_t>(call, "timeout");
  return ms ? std::optional(std::chrono::milliseconds(*ms)) : std::nullopt;
}

// A list of name and value pairs; an object of names and values reads the same.
Headers headers_arg(const Invocation& call) {
  // The object form cannot repeat a name, so a page that needs the same header twice has to send
  // the list of pairs.
  if (call.args.is_object() && call.args.contains("headers") && call.args["headers"].is_object()) {
    Headers headers;
    for (const auto& [name, value] : call.args["headers"].items()) {
      // Values are not converted: {"X-Build": 7} fails, and the message ends with the header's
      // name.
      if (!value.is_string()) throw UpdateError("invalid args `headers` for command `" + short_name(call) + "`: " + name);
      headers.emplace_back(name, value.get<std::string>());
    }
    return headers;
  }
  return arg<Headers>(call, "headers").value_or(Headers{});
}

// A missing date or body is written as null rather than left out, so the page finds the same six
// keys for any update.
json record(const Update& update, ResourceId rid) {
  const auto text_or_null = [](const std::optional<std::string>& text) { return text ? json(*text) : json(); };
  return {{"rid", rid},
          {"currentVersion", update.current_version},
          {"version", update.version},
          {"date", text_or_null(update.date)},
          {"body", text_or_null(update.body)},
          {"rawJson", update.raw_json}};
}

// Started and Progress carry "data", Finished does not. An unknown content length is sent as null,
// so the page can tell it from a length of 0. Finished leaves the switch for the last return,
// which also gives the function a value on every path.
json event_message(const DownloadEvent& event) {
  switch (event.kind) {
    case DownloadEvent::Kind::Started:
      return {{"event", "Started"},
              {"data", {{"contentLength", event.content_length ? json(*event.content_length) : json()}}}};
    case DownloadEvent::Kind::Progress:
      return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case DownloadEvent::Kind::Finished:
      break;
  }
  return {{"event", "Finished"}};
}

// Sends the download's events to the page channel the call passed as `onEvent`.
ProgressCallback channel_of(App& app, const Invocation& call) {
  // The channel is read while the lambda is being built, so a call without `onEvent` fails here,
  // before a download starts. Window label and channel are copied into the closure, but app is
  // held by reference and has to outlive it.
  return [&app, window = call.window_label, channel = required<std::string>(call, "onEvent")](
             const DownloadEvent& event) { app.emit_to_channel(window, channel, event_message(event)); };
}

// What the four commands share: the settings and the running program's
// facts. Update and package handles live in the application's resource
// table, so the page can close them and they go with their window.
struct Shared {
  UpdaterSettings settings;
  UpdaterEnvironment environment;

  // The environment's exit goes to the app of the running call.
  Updater updater(App& app) const {
    // Works on a copy, because request_exit refers to the app of this call and must not stay
    // behind in the state that later calls share.
    UpdaterEnvironment env = environment;
    env.request_exit = [&app](int code) { app.exit(code); };
    return Updater(settings, std::move(env));
  }
};

// A result of null means that no update was found. The arguments are read inside the try block, so
// a bad argument also reaches the page as a CommandError, while the other three commands let their
// UpdateError pass through.
CommandResult check(Shared& shared, App& app, const Invocation& call) {
  std::optional<Update> update;
  try {
    update = shared.updater(app).check({.headers = headers_arg(call),
                                        .timeout = timeout_arg(call),
                                        .proxy = arg<std::string>(call, "proxy"),
                                        .target = arg<std::string>(call, "target")});
  } catch (const UpdateError& e) {
    // The updater logged why; the page hears it without the bridge's error line beside it.
    throw CommandError(e.what());
  }
  if (!update) return CommandResult::success(nullptr);
  // Stored before the record is built, since the record has to carry the rid. The update is not
  // moved, because record still reads it.
  const ResourceId rid = app.resources().add(call.window_label, *update);
  return CommandResult::success(record(*update, rid));
}

CommandResult download(Shared& shared, App& app, const Invocation& call) {
  const ProgressCallback on_event = channel_of(app, call);
  const auto update = app.resources().get<Update>(call.window_label, required<ResourceId>(call, "rid"));
  Bytes package =
      shared.updater(app).download(*update, {.headers = headers_arg(call), .timeout = timeout_arg(call)}, on_event);
  // The bytes are moved into the table and just their id goes to the page, which hands it back to
  // install as `bytesRid`.
  return CommandResult::success(app.resources().add(call.window_label, std::move(package)));
}

CommandResult install(Shared& shared, App& app, const Invocation& call) {
  // Both ids are read before either lookup, so a missing argument is reported first. The restart
  // is opt-in: absent or null counts as false.
  const auto update_rid = required<ResourceId>(call, "updateRid");
  const auto bytes_rid = required<ResourceId>(call, "bytesRid");
  const bool restart = arg<bool>(call, "restartAfterInstall").value_or(false);
  const auto update = app.resources().get<Update>(call.window_label, update_rid);
  const auto package = app.resources().get<Bytes>(call.window_label, bytes_rid);
  shared.updater(app).install(*update, *package, restart);
  return CommandResult::success(nullptr);
}

// The package does not pass through the resource table here, so the page gets null and has no
// bytes id to keep or close.
CommandResult download_and_install(Shared& shared, App& app, const Invocation& call) {
  const ProgressCallback on_event = channel_of(app, call);
  const bool restart = arg<bool>(call, "restartAfterInstall").value_or(false);
  const auto update = app.resources().get<Update>(call.window_label, required<ResourceId>(call, "rid"));
  shared.updater(app).download_and_install(
      *update, {.headers = headers_arg(call), .timeout = timeout_arg(call)}, on_event, restart);
  return CommandResult::success(nullptr);
}

}  // namespace

pel::fw::Component make_updater_component(const pel::context::AppConfig& config,
                                          const pel::context::PackageInfo& package,
                                          std::vector<std::string> current_args) {
  // A missing section reaches from_json as JSON null, so from_json decides what no configuration
  // means. This happens once, when the component is made, and not for each call.
  const json* section = config.plugin("updater");
  auto shared = std::make_shared<Shared>();
  shared->settings = UpdaterSettings::from_json(section ? *section : json());
  shared->environment.current_version = package.version;
  shared->environment.product_name = config.productName.value_or(package.name);
  shared->environment.current_args = std::move(current_args);
  pel::fw::Component component;
  component.name = "updater";
  // Gives the four command functions, which share one signature, the two-argument shape that the
  // component stores. Each closure holds its own shared_ptr, so settings and environment live as
  // long as the last command does.
  const auto bind = [shared](CommandResult (*command)(Shared&, App&, const Invocation&)) {
    return [shared, command](App& app, const Invocation& call) { return command(*shared, app, call); };
  };
  component.commands.emplace("check", bind(check));
  component.commands.emplace("download", bind(download));
  component.commands.emplace("install", bind(install));
  component.commands.emplace("download_and_install", bind(download_and_install));
  return component;
}

}  // namespace pel::updater

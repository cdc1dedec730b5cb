#pragma once
// A component: a named unit of host behaviour with page scripts, commands
// that pages may call, and hooks at start and at exit.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pel::fw {

class App;

// One host command call as the framework hands it to a component. The window
// and page address come from the web view the call arrived on.
struct Invocation {
  std::string command;  // full name, "plugin:<component>|<command>"
  nlohmann::json args;  // named arguments; null when a byte body was sent
  std::optional<std::vector<std::uint8_t>> body;
  std::map<std::string, std::string> headers;
  std::string window_label;
  std::string page_url;
};

// The answer to a call: a JSON value, or a failure text that rejects the
// page's promise.
struct CommandResult {
  bool ok = true;
  nlohmann::json value;

  static CommandResult success(nlohmann::json v = nullptr) { return {true, std::move(v)}; }
  static CommandResult failure(std::string text) { return {false, std::move(text)}; }
};

// Thrown by a handler to fail its call with `what()` as the failure text.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs on a worker thread; window work must be posted to the main thread.
using CommandHandler = std::function<CommandResult(App&, const Invocation&)>;

// Registered component names and the commands each knows.
using ComponentCommands = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;

// One call as the command check sees it; all of it comes from the web view.
struct CallSite {
  std::string_view command;
  std::string_view window_label;
  std::string_view page_url;
};

// Gives the refusal text of a call, or nothing when it may run.
using CommandCheck =
    std::function<std::optional<std::string>(const CallSite&, const ComponentCommands&)>;

struct Component {
  std::string name;
  // Run at document start in the top frame of every web view, in
  // registration order, each in a function scope of its own.
  std::vector<std::string> init_scripts;
  // Keyed by the command name after "plugin:<component>|".
  std::map<std::string, CommandHandler, std::less<>> commands;
  // Called on the main thread in registration order before any window
  // exists; calling App::exit here ends the process before any window opens.
  std::function<void(App&)> setup;
  // Called on the main thread once the event loop has ended.
  std::function<void(App&)> on_exit;
};

}  // namespace pel::fw

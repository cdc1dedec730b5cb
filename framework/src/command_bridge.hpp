#pragma once
// The command bridge: the page-side `invoke` and the native dispatch of host
// command calls to components.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

#include "pel/framework/app.hpp"
#include "pel/framework/component.hpp"

namespace pel::fw {

// The framework's own page script, run before every other: defines
// `window.__PEL_INTERNALS__` with `invoke(command, args, {headers})`,
// `Channel`, and the entry points the host answers through.
std::string bridge_page_script();

// Runs in the bridge's own script world of the same page: adds the key to
// each call of the page script and posts it to the host. The key lives in
// its closure only, out of reach of page scripts.
std::string bridge_world_script(const std::string& invoke_key);

// Name of the script message handler that carries calls; it exists only in
// the bridge's script world.
inline constexpr const char* kInvokeHandler = "pelInvoke";
inline constexpr const char* kBridgeWorld = "pel-bridge";

class CommandBridge {
 public:
  CommandBridge(App& app, std::string invoke_key, CommandCheck check);

  // One message posted by the page of `window_label`; `page_url` is the web
  // view's own address. Main thread; the command runs on a worker.
  void receive(const std::string& window_label, const std::string& page_url,
               std::string_view message);

  // Once the application is ending, new calls are dropped and answers of
  // calls still running no longer reach their page: a page must not act on
  // an answer, for example by asking for a restart, while the process ends
  // (an update installer may be running by then). Any thread; for good.
  void stop_calls();

 private:
  CommandResult dispatch(const Invocation& call) const;
  void answer(const std::string& window_label, std::int64_t id, const nlohmann::json& value);

  App& app_;
  std::string key_;
  CommandCheck check_;
  ComponentCommands registered_;
  std::atomic<bool> stopped_{false};
};

// Runs `script` in the page of the window, if it still exists. Main thread.
void run_page_script(Window& window, const std::string& script);

}  // namespace pel::fw

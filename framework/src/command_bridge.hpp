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
// `Channel`, and the entry points the host answers through. The key lives in
// its closure only.
std::string bridge_page_script(const std::string& invoke_key);

// Name of the script message handler that carries calls.
inline constexpr const char* kInvokeHandler = "pelInvoke";

class CommandBridge {
 public:
  CommandBridge(App& app, std::string invoke_key, AccessCheck check);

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
  AccessCheck check_;
  ComponentCommands registered_;
  std::atomic<bool> stopped_{false};
};

// Runs `script` in the page of the window, if it still exists. Main thread.
void run_page_script(Window& window, const std::string& script);

}  // namespace pel::fw

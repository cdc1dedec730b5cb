#pragma once
// The application builder and the running application: components, windows,
// the asset origin, the GTK event loop on the main thread, a worker pool and
// the exit path.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pel/framework/component.hpp"
#include "pel/framework/config.hpp"
#include "pel/framework/resource_table.hpp"
#include "pel/framework/window.hpp"

namespace pel::fw {

// Origin of every page served from the embedded assets.
inline constexpr std::string_view kAssetScheme = "pel";
inline constexpr std::string_view kAssetOrigin = "pel://localhost";

// Why `AppBuilder::run` came back: building the application or initialising
// a component failed, or a configured window could not be created once the
// event loop was running.
struct RunFailure {
  enum class Stage { Build, Setup };
  Stage stage;
  std::string cause;
};

class App {
 public:
  virtual ~App() = default;

  virtual const AppConfig& config() const = 0;
  // ${XDG_DATA_HOME:-~/.local/share}/<identifier>: web view profile and logs.
  virtual const std::filesystem::path& data_dir() const = 0;
  virtual const std::vector<Component>& components() const = 0;

  // Main thread only. Gives the failure text when the window is not created.
  virtual std::optional<std::string> create_window(const WindowConfig& config) = 0;
  virtual Window* find_window(std::string_view label) = 0;
  virtual std::vector<std::string> window_labels() const = 0;

  // Any thread.
  // Sends `message` to the page channel that a call passed as `channel`
  // (its "__CHANNEL__:<id>" argument) in the window `window_label`.
  virtual void emit_to_channel(const std::string& window_label, const std::string& channel,
                               nlohmann::json message) = 0;
  virtual void post_to_main(std::function<void()> work) = 0;
  virtual void run_on_worker(std::function<void()> work) = 0;
  // Ends the event loop; components get their exit event, then the process
  // ends with `code`. From this call on no host command starts and no answer
  // reaches a page.
  virtual void exit(int code) = 0;
  // As exit(0), then starts the executable again with the same arguments.
  virtual void restart() = 0;

  // The handles that pages hold, per window; any thread.
  ResourceTable& resources() { return resources_; }

 private:
  ResourceTable resources_;
};

class AppBuilder {
 public:
  AppBuilder();
  ~AppBuilder();
  AppBuilder(const AppBuilder&) = delete;
  AppBuilder& operator=(const AppBuilder&) = delete;

  AppBuilder& add_component(Component component);
  // Decides every host command call before its component runs; without it
  // every call is refused.
  AppBuilder& set_command_check(CommandCheck check);
  // Lines that pages write to their console go to `sink` as well.
  AppBuilder& forward_page_console(std::function<void(std::string_view)> sink);
  // Folder of the WebKitGTK helper processes; the system's by default.
  AppBuilder& set_web_runtime_dir(std::string dir);
  // Answers already in memory, served before the provider is asked (see
  // ReadyAssetLookup).
  AppBuilder& serve_ready_assets(ReadyAssetLookup lookup);
  // Replaces the random invoke key; only test builds, which play a page that
  // has learnt the key, call it.
  AppBuilder& set_invoke_key(std::string key);

  // Initialises the components, runs the event loop on the calling thread and
  // creates the configured windows once it runs. A normal end terminates the
  // process from inside; it only returns when the start fails.
  RunFailure run(AppConfig config, AssetProvider assets);

  // Filled by the builder's methods; read once by `run`.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pel::fw

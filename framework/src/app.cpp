#include "pel/framework/app.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>

#include "asset_scheme.hpp"
#include "pel/framework/command_line.hpp"
#include "command_bridge.hpp"
#include "pel/framework/invoke_key.hpp"
#include "pel/framework/log.hpp"
#include "web_runtime.hpp"
#include "web_view_factory.hpp"
#include "window_components.hpp"
#include "worker_pool.hpp"

namespace pel::fw {
namespace {

constexpr std::string_view kOrigin = "pel_framework::app";
constexpr gint64 kCommandDrainMicroseconds = 2'000'000;
// An open save dialog holds a worker until it closes; page assets must still
// be served meanwhile, also on a machine with two cores.
constexpr unsigned kMinWorkers = 4;
// A window that is asked to close first lets its page store what it has not
// stored yet; a page that takes longer is closed anyway.
constexpr guint kBeforeCloseWaitMilliseconds = 3000;
constexpr std::string_view kBeforeCloseScript =
    "if (typeof window.__PEL_BEFORE_CLOSE__ === 'function') await window.__PEL_BEFORE_CLOSE__();";

std::string wrap_init_script(const std::string& script) {
  return "(function () { " + script + " })();";
}

std::filesystem::path user_data_dir(const std::string& identifier) {
  return std::filesystem::path(g_get_user_data_dir()) / identifier;
}

void start_again() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    log(LogLevel::Error, kOrigin, "failed to restart app: " + ec.message());
    return;
  }
  // The same arguments, with the program path made absolute.
  std::vector<std::string> args = command_line();
  if (args.empty()) args.emplace_back();
  args.front() = exe.string();
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                     &error)) {
    log(LogLevel::Error, kOrigin, std::string("failed to restart app: ") + error->message);
    g_error_free(error);
  }
}

}  // namespace

struct AppBuilder::State {
  std::string invoke_key = make_invoke_key();
  CommandCheck command_check;
  std::vector<Component> components;
  std::function<void(std::string_view)> console_sink;
  std::string runtime_dir = PEL_WEBKIT_RUNTIME_DIR;
  ReadyAssetLookup ready_assets;
};

class RunningApp final : public App {
 public:
  RunningApp(AppConfig config, AppBuilder::State& state)
      : config_(std::move(config)),
        data_dir_(user_data_dir(config_.identifier)),
        components_(std::move(state.components)),
        runtime_dir_(state.runtime_dir),
        ready_assets_(std::move(state.ready_assets)),
        bridge_(*this, state.invoke_key, std::move(state.command_check)),
        workers_(std::max(kMinWorkers, std::thread::hardware_concurrency())) {
    setup_.console_sink = std::move(state.console_sink);
    setup_.invoke_sink = [this](const std::string& label, const std::string& page_url,
                                std::string_view message) {
      bridge_.receive(label, page_url, message);
    };
    // Handles of the previous document are out of the new page's reach.
    setup_.document_sink = [this](const std::string& label) { resources().release(label); };
    setup_.bridge_script = bridge_world_script(state.invoke_key);
    setup_.init_scripts.push_back(bridge_page_script());
    for (const auto& c : components_) {
      for (const auto& s : c.init_scripts) setup_.init_scripts.push_back(wrap_init_script(s));
    }
  }

  const AppConfig& config() const override { return config_; }
  const std::filesystem::path& data_dir() const override { return data_dir_; }
  const std::vector<Component>& components() const override { return components_; }

  void create_web_context(AssetProvider assets) {
    std::filesystem::create_directories(data_dir_);
    const auto data = (data_dir_ / "webview").string();
    const auto cache = (data_dir_ / "cache").string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    setup_.context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    register_asset_scheme(setup_.context, *this, {std::move(assets), std::move(ready_assets_)});
  }

  std::optional<std::string> create_window(const WindowConfig& config) override {
    if (windows_.contains(config.label)) {
      return "a window with label `" + config.label + "` already exists";
    }
    if (!web_runtime_available(runtime_dir_)) {
      show_missing_runtime_dialog();
      return "the WebKitGTK runtime was not found in " + runtime_dir_;
    }
    auto window = build_window(config, setup_);
    g_signal_connect_data(window->gtk_window(), "destroy", G_CALLBACK(on_window_destroyed),
                          new DestroyTarget{this, config.label},
                          [](gpointer p, GClosure*) { delete static_cast<DestroyTarget*>(p); },
                          GConnectFlags(0));
    g_signal_connect_data(window->gtk_window(), "delete-event", G_CALLBACK(on_delete_event),
                          new DestroyTarget{this, config.label},
                          [](gpointer p, GClosure*) { delete static_cast<DestroyTarget*>(p); },
                          GConnectFlags(0));
    log(LogLevel::Debug, kOrigin, "window " + config.label + " created");
    windows_.emplace(config.label, std::move(window));
    return std::nullopt;
  }

  Window* find_window(std::string_view label) override {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second.get();
  }

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, _] : windows_) labels.push_back(label);
    return labels;
  }

  void post_to_main(std::function<void()> work) override {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          (*static_cast<std::function<void()>*>(p))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  }

  void emit_to_channel(const std::string& window_label, const std::string& channel,
                       nlohmann::json message) override {
    // The reference comes from page arguments: only "__CHANNEL__:<digits>" counts.
    constexpr std::string_view prefix = "__CHANNEL__:";
    const std::string id = channel.starts_with(prefix) ? channel.substr(prefix.size()) : "";
    if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) return;
    const std::string script = "window.__PEL_INTERNALS__.deliver(" + id + ", " +
                               message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
    post_to_main([this, window_label, script] {
      if (Window* window = find_window(window_label)) run_page_script(*window, script);
    });
  }

  void run_on_worker(std::function<void()> work) override { workers_.submit(std::move(work)); }

  void exit(int code) override {
    bridge_.stop_calls();
    if (std::this_thread::get_id() == main_thread_ && gtk_main_level() == 0) {
      // Asked while the components start: the loop never runs.
      ending_ = true;
      exit_code_ = code;
      return;
    }
    post_to_main([this, code] {
      if (ending_) return;
      ending_ = true;
      exit_code_ = code;
      gtk_main_quit();
    });
  }

  void restart() override {
    // A restart asked for after the end began (an update installer started)
    // would run the old program beside the installer.
    post_to_main([this] {
      if (!ending_) restart_requested_ = true;
    });
    exit(0);
  }

  // Initialises the components in registration order. A component that ends
  // the start (a second instance that handed over) stops the rest: they would
  // otherwise touch what the running instance owns, such as its log file.
  void set_up_components() {
    for (auto& c : components_) {
      if (c.setup) c.setup(*this);
      ++initialised_;
      if (ending_) return;
    }
  }

  void apply_default_icon() {
    const auto& icon = config_.default_icon;
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->rgba.size() != static_cast<std::size_t>(icon->width) * icon->height * 4) {
      return;
    }
    GBytes* bytes = g_bytes_new(icon->rgba.data(), icon->rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon->width,
                                                  icon->height, icon->width * 4);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
  }

  void create_configured_windows() {
    for (const auto& w : config_.windows) {
      if (auto error = create_window(w)) {
        setup_failure_ = *error;
        ending_ = true;
        gtk_main_quit();
        return;
      }
    }
  }

  std::optional<std::string> take_setup_failure() { return setup_failure_; }
  bool ending() const { return ending_; }

  // Orderly end after the loop: exit events, windows, then a short wait for
  // commands still running (a file being written), then the process ends.
  // A command that waits on the user, such as an open save dialog, is not
  // waited for.
  [[noreturn]] void finish() {
    for (std::size_t i = 0; i < initialised_; ++i) {
      if (components_[i].on_exit) components_[i].on_exit(*this);
    }
    closing_ = true;
    for (auto& [label, window] : windows_) gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
    windows_.clear();
    const gint64 deadline = g_get_monotonic_time() + kCommandDrainMicroseconds;
    while (!workers_.idle() && g_get_monotonic_time() < deadline) {
      // Commands may be waiting on work they posted to the main thread.
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    if (restart_requested_) start_again();
    std::fflush(nullptr);
    // Workers still blocked are ended with the process.
    _exit(exit_code_);
  }

 private:
  struct DestroyTarget {
    RunningApp* app;
    std::string label;
  };

  static void on_window_destroyed(GtkWidget*, gpointer data) {
    auto* target = static_cast<DestroyTarget*>(data);
    RunningApp* app = target->app;
    if (app->closing_) return;
    app->windows_.erase(target->label);
    app->resources().release(target->label);
    // The application ends with the last window of its configuration (the
    // main window): a window opened at run time, such as a venue display,
    // lives on the main window's data and would be left with nobody to use it.
    if (!app->has_configured_window()) app->exit(0);
  }

  bool has_configured_window() const {
    return std::ranges::any_of(config_.windows, [this](const WindowConfig& w) { return windows_.contains(w.label); });
  }

  // Asked to close (by the user or the window manager): the page's own
  // before-close function runs first, then the window closes, when it has
  // completed or failed, or after the wait.
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* target = static_cast<DestroyTarget*>(data);
    return target->app->close_after_page(target->label);
  }

  gboolean close_after_page(const std::string& label) {
    Window* window = find_window(label);
    if (closing_ || window == nullptr) return FALSE;
    // Asked again while the page is still storing: the first request closes it.
    if (!windows_asked_to_close_.insert(label).second) return TRUE;
    webkit_web_view_call_async_javascript_function(
        window->web_view(), kBeforeCloseScript.data(), static_cast<gssize>(kBeforeCloseScript.size()),
        nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<DestroyTarget> target(static_cast<DestroyTarget*>(data));
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (value) g_object_unref(value);
          if (error) {
            log(LogLevel::Warn, kOrigin, std::string("before-close script failed: ") + error->message);
            g_error_free(error);
          }
          target->app->close_now(target->label);
        },
        new DestroyTarget{this, label});
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kBeforeCloseWaitMilliseconds,
        [](gpointer data) -> gboolean {
          auto* target = static_cast<DestroyTarget*>(data);
          target->app->close_now(target->label);
          return G_SOURCE_REMOVE;
        },
        new DestroyTarget{this, label}, [](gpointer p) { delete static_cast<DestroyTarget*>(p); });
    return TRUE;
  }

  void close_now(const std::string& label) {
    if (windows_asked_to_close_.erase(label) == 0) return;
    if (Window* window = find_window(label)) gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
  }

  AppConfig config_;
  std::filesystem::path data_dir_;
  std::vector<Component> components_;
  std::string runtime_dir_;
  ReadyAssetLookup ready_assets_;
  WebViewSetup setup_;
  CommandBridge bridge_;
  std::map<std::string, std::unique_ptr<Window>> windows_;
  std::set<std::string> windows_asked_to_close_;
  WorkerPool workers_;
  std::optional<std::string> setup_failure_;
  bool ending_ = false;
  bool closing_ = false;
  bool restart_requested_ = false;
  int exit_code_ = 0;
  std::size_t initialised_ = 0;
  std::thread::id main_thread_ = std::this_thread::get_id();
};

AppBuilder::AppBuilder() : state_(std::make_unique<State>()) {}
AppBuilder::~AppBuilder() = default;

AppBuilder& AppBuilder::add_component(Component component) {
  state_->components.push_back(std::move(component));
  return *this;
}

AppBuilder& AppBuilder::set_command_check(CommandCheck check) {
  state_->command_check = std::move(check);
  return *this;
}

AppBuilder& AppBuilder::forward_page_console(std::function<void(std::string_view)> sink) {
  state_->console_sink = std::move(sink);
  return *this;
}

AppBuilder& AppBuilder::set_web_runtime_dir(std::string dir) {
  state_->runtime_dir = std::move(dir);
  return *this;
}

AppBuilder& AppBuilder::serve_ready_assets(ReadyAssetLookup lookup) {
  state_->ready_assets = std::move(lookup);
  return *this;
}

AppBuilder& AppBuilder::set_invoke_key(std::string key) {
  state_->invoke_key = std::move(key);
  return *this;
}

RunFailure AppBuilder::run(AppConfig config, AssetProvider assets) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return {RunFailure::Stage::Build, "failed to initialise GTK: cannot open the display"};
  }
  // Lives until the process ends inside finish().
  state_->components.push_back(make_window_component());
  state_->components.push_back(make_webview_component());
  state_->components.push_back(make_resources_component());
  auto* app = new RunningApp(std::move(config), *state_);
  try {
    app->set_up_components();
    // A component ended the start (a second instance that handed over): the
    // running instance's web profile is left alone.
    if (app->ending()) app->finish();
    app->create_web_context(std::move(assets));
    app->apply_default_icon();
  } catch (const std::exception& e) {
    return {RunFailure::Stage::Build, e.what()};
  }
  g_idle_add(
      [](gpointer p) -> gboolean {
        static_cast<RunningApp*>(p)->create_configured_windows();
        return G_SOURCE_REMOVE;
      },
      app);
  // A session ending or Ctrl+C takes the orderly way out, so the web view's
  // storage is closed cleanly.
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal_number,
        [](gpointer p) -> gboolean {
          static_cast<RunningApp*>(p)->exit(0);
          return G_SOURCE_CONTINUE;
        },
        app);
  }
  gtk_main();
  if (auto failure = app->take_setup_failure()) return {RunFailure::Stage::Setup, *failure};
  app->finish();
}

}  // namespace pel::fw

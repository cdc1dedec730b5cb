/*
 * Takes the process from start to event loop. The context is built first, the settings are read
 * from it, and it then becomes shared and constant for the asset answers, the components and the
 * framework. Each failure on the way ends in fatal(), which prints one message and exits.
 */
#include "run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "asset_serving.hpp"
#include "context_thread.hpp"
#include "desktop_config.hpp"
#include "environment.hpp"
#include "host_components.hpp"
#include "pel/context/log.hpp"
#include "pel/framework/app.hpp"
#include "pel/framework/log.hpp"
#ifdef PEL_TEST_HOOKS
#include "test_hooks.hpp"
#endif

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace pel::host {
namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(kStartupFailure);
}

// A missing section and a refused one end with the same message. The result is a copy, so it stays
// valid after run() moves the context away.
DesktopConfig desktop_config_of(const pel::context::AppConfig& config) {
  const nlohmann::json* section = config.plugin("pel-desktop");
  std::optional<DesktopConfig> desktop;
  if (section) desktop = read_desktop_config(*section).config;
  if (!desktop) fatal(std::string(pel::context::kConfigFileName) + " needs plugins.pel-desktop.sport");
  return *desktop;
}

pel::fw::WindowConfig framework_window(const pel::context::WindowConfig& w) {
  pel::fw::WindowConfig out;
  out.label = w.label;
  out.url = w.url.value;
  out.title = w.title;
  out.width = w.width;
  out.height = w.height;
  out.min_width = w.minWidth;
  out.min_height = w.minHeight;
  out.max_width = w.maxWidth;
  out.max_height = w.maxHeight;
  out.resizable = w.resizable;
  out.maximized = w.maximized;
  out.visible = w.visible;
  out.decorations = w.decorations;
  out.focus = w.focus;
  out.center = w.center;
  return out;
}

pel::fw::AppConfig framework_config(const pel::context::AppContext& context) {
  pel::fw::AppConfig out;
  out.identifier = context.config.identifier;
  out.product_name = context.package.name;
  for (const auto& w : context.config.app.windows) {
    // Windows with `create` unset are left out of the framework's list.
    if (w.create) out.windows.push_back(framework_window(w));
  }
  if (const auto& icon = context.defaultWindowIcon) {
    out.default_icon = pel::fw::Icon{icon->width, icon->height, icon->rgba};
  }
  return out;
}

pel::fw::LogLevel framework_level(pel::context::LogLevel level) {
  // Has no default case, so compilers can warn when a level is added; a value outside the enum
  // falls through to Trace.
  switch (level) {
    case pel::context::LogLevel::Error: return pel::fw::LogLevel::Error;
    case pel::context::LogLevel::Warn: return pel::fw::LogLevel::Warn;
    case pel::context::LogLevel::Info: return pel::fw::LogLevel::Info;
    case pel::context::LogLevel::Debug: return pel::fw::LogLevel::Debug;
    case pel::context::LogLevel::Trace: return pel::fw::LogLevel::Trace;
  }
  return pel::fw::LogLevel::Trace;
}

}  // namespace

void run() {
  ContextBuild built = build_context_on_thread(pel::context::embedded_assets());
  // Must come before any use of the context, which is empty when the build failed.
  if (!built.context) fatal(built.failure);
#ifdef PEL_TEST_HOOKS
  // Overrides go in while the context can still be changed, and before the settings are read from
  // it.
  apply_test_overrides(*built.context);
#endif
  const DesktopConfig desktop = desktop_config_of(built.context->config);
  const bool updates = updates_offered(environ);

  // Sends the context library's log lines to the framework's log, with the level translated.
  pel::context::set_log_sink([](pel::context::LogLevel level, std::string_view origin,
                                std::string_view message) {
    pel::fw::log(framework_level(level), origin, message);
  });

  // `built.context` is moved from here, so later code has to use the shared `context`.
  auto context = std::make_shared<const pel::context::AppContext>(std::move(*built.context));
  pel::fw::AppBuilder builder;
  // Unpacks while GTK, the window and its web process start.
  builder.serve_ready_assets(unpack_assets_ahead(context));
  try {
    // The one `updates` value goes both to the page script and to the choice of components, so the
    // page offers updates exactly when the updater is registered.
    register_host_components(builder, context, desktop_init_script(desktop.sport, updates), updates);
  } catch (const std::exception& e) {
    fatal(std::string("error while running the pel desktop app: ") + e.what());
  }
#ifdef PEL_TEST_HOOKS
  add_test_hooks(builder);
#endif

  // A return from the event loop is treated as a failure. The stage picks the message, and both
  // ways exit with 101.
  const pel::fw::RunFailure failure =
      builder.run(framework_config(*context), asset_provider(context));
  if (failure.stage == pel::fw::RunFailure::Stage::Setup) fatal("Failed to setup app: " + failure.cause);
  fatal("error while running the pel desktop app: " + failure.cause);
}

}  // namespace pel::host

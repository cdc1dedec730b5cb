/*
 * Assembles configuration, assets, icon, package data and command check into one AppContext; an
 * icon that cannot be decoded leaves its member empty and does not stop the assembly.
 */
#include "pel/context/app_context.hpp"

#include "icon_resource.hpp"

namespace pel::context {
namespace {

// Linux has no system icon metric; the window manager scales from this size.
constexpr int kWindowIconSize = 32;

}  // namespace

PackageInfo package_info() {
  return PackageInfo{
      .name = "Boulemark",
      .version = SemVer::parse("3.0.9"),
      .authors = "Boulemark Software",
      .description = "Shufflon / Pelmora desktop app",
      .packageName = "pel-main-app-desktop",
  };
}

AppContext build_app_context(EmbeddedAssets assets) {
  AppContext context;
  context.config = compiled_app_config();
  context.assets = std::make_unique<const EmbeddedAssets>(std::move(assets));
  context.defaultWindowIcon = load_window_icon(icon_resource(), kWindowIconSize);
  context.package = package_info();
  // CommandCheck owns a mutex and so cannot be moved; holding it by pointer keeps AppContext
  // movable between threads.
  context.commandCheck = std::make_unique<const CommandCheck>(host_capability());
  return context;
}

}  // namespace pel::context

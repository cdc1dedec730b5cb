/*
 * Builds the table of host commands open to pages and supplies the glob matching used to compare
 * labels and addresses. One grant is made and copied under each listed command name, so they share
 * a single rule: a local page in one of the named windows. The opener's address patterns go into a
 * component scope, separate from the command grants. Nothing is denied explicitly, so a command is
 * closed by its absence from the list.
 */
#include "pel/context/host_capability.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace pel::context {
namespace {

// Makes an owned copy, which also gives fnmatch the terminated string that a string_view does not
// promise.
std::string with_forward_slashes(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The resolution of the permissions core:default, core:webview:allow-create-webview-window,
// core:window:allow-set-focus, dialog:allow-message, dialog:allow-save, fs:allow-write-file,
// opener:default, process:allow-restart and updater:default. The message dialog is what the
// pages' alert() and confirm() show.
constexpr std::string_view kGrantedCommands[] = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows",
    "plugin:app|toolkit_version",
    "plugin:app|version",
    "plugin:dialog|message",
    "plugin:dialog|save",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:fs|open",
    "plugin:fs|write",
    "plugin:fs|write_file",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:process|restart",
    "plugin:resources|close",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_icon_with_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:webview|create_webview_window",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|activity_name",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|scene_identifier",
    "plugin:window|set_focus",
    "plugin:window|theme",
    "plugin:window|title",
};

// Addresses the opener may hand to the desktop's default handler.
constexpr std::string_view kOpenerUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  return fnmatch(with_forward_slashes(pattern).c_str(), with_forward_slashes(text).c_str(),
                 FNM_NOESCAPE) == 0;
}

// The window labels hold no wildcards, so "display" alone would not cover "display-editor". With
// the webviews list empty, only the window label can make the grant match.
HostCapability host_capability() {
  // governsApplicationCommands keeps its default of false, so CommandCheck::check() does not
  // consult the table for local calls without the "plugin:" prefix.
  HostCapability capability;
  // The application's windows: the main window, the venue display and the screen editor.
  const CommandGrant grant{CommandOrigin{CommandOrigin::Kind::Local, {}}, {"display", "display-editor", "main"}, {},
                           std::nullopt};
  // Names are looked up whole, so an entry must have the exact "plugin:component|command"
  // spelling. emplace leaves an existing key alone, so a name listed twice would still have one
  // grant.
  for (const std::string_view command : kGrantedCommands)
    capability.allowedCommands.emplace(std::string(command), std::vector{grant});

  ComponentScope opener;
  for (const std::string_view url : kOpenerUrls)
    opener.allow.push_back(nlohmann::json::object({{"url", std::string(url)}}));
  // The key is the exact component name under which open_url_refusal() reads this scope.
  capability.componentScopes.emplace("opener", std::move(opener));
  return capability;
}

}  // namespace pel::context

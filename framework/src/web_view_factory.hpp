#pragma once
// Builds windows with their web views over one shared web context.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pel/framework/config.hpp"
#include "pel/framework/window.hpp"

namespace pel::fw {

struct WebViewSetup {
  WebKitWebContext* context = nullptr;
  // Already wrapped, in the order they run; only pages of the asset origin
  // get them.
  std::vector<std::string> init_scripts;
  // Run before them in the bridge's own script world, where the invoke
  // handler lives.
  std::string bridge_script;
  std::function<void(std::string_view)> console_sink;
  // Receives each host command message with the window label and the
  // address of the document that sent it, always one of the asset origin.
  std::function<void(const std::string& label, const std::string& page_url, std::string_view)>
      invoke_sink;
  // Told the window label each time a new document commits in its web view.
  std::function<void(const std::string& label)> document_sink;
};

// Where a window's `url` points: application paths resolve against the asset
// origin ("index.html" is its root), absolute addresses stay as they are.
std::string resolve_window_url(std::string_view url);

// Whether an address is a page of the asset origin.
bool is_asset_page(std::string_view url);

std::unique_ptr<Window> build_window(const WindowConfig& config, const WebViewSetup& setup);

}  // namespace pel::fw

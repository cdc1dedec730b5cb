#pragma once
// Plain records the framework is configured with; the host fills them from
// its application context, so the framework never depends on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pel::fw {

// One window with its web view. Sizes are logical pixels.
struct WindowConfig {
  std::string label = "main";
  // An application path served from the asset origin, or an absolute address.
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool focus = true;
  bool center = false;
};

// An RGBA image, 4 bytes per pixel, rows top to bottom.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct AppConfig {
  // Reverse-domain name; names the per-user data folder.
  std::string identifier;
  std::string product_name;
  // Created once the event loop runs.
  std::vector<WindowConfig> windows;
  // Shown by every window; the toolkit's default when absent.
  std::optional<Icon> default_icon;
};

struct AssetResponse {
  int status = 200;
  std::string media_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// Answers one request of the asset origin. Called on worker threads, possibly
// several at once. `origin` is the web view's own origin, for CORS headers.
using AssetProvider =
    std::function<AssetResponse(std::string_view request_uri, std::string_view origin)>;

// An answer kept in memory for the life of the process, served without a copy.
using ReadyAsset = std::shared_ptr<const AssetResponse>;
// The answer to a request that is already in memory, or null. Asked on the main
// thread as each request arrives, so it must be quick; a hit is answered at
// once, a miss goes to the AssetProvider on a worker.
using ReadyAssetLookup = std::function<ReadyAsset(std::string_view request_uri)>;

}  // namespace pel::fw

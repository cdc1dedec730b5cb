#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pel::context {

// Name of the developers' configuration document (context/pel.conf.json).
// The host names it in its fatal start-up message.
inline constexpr const char* kConfigFileName = "pel.conf.json";

// Where a window loads its first page from.
struct WindowUrl {
  enum class Kind { App, External };
  Kind kind = Kind::App;
  // App: a path of the embedded asset store ("index.html"); External: an absolute address.
  std::string value = "index.html";
};

// One window of the configuration. Members not set by the configuration keep
// these defaults; the framework reads them when it creates the window.
struct WindowConfig {
  std::string label = "main";
  WindowUrl url;
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<double> x;
  std::optional<double> y;

  bool create = true;
  bool dragDropEnabled = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool focusable = true;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool allowLinkPreview = true;
  bool generalAutofillEnabled = true;

  bool center = false;
  bool fullscreen = false;
  bool transparent = false;
  bool maximized = false;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  bool incognito = false;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  bool javascriptDisabled = false;

  std::optional<std::string> userAgent;
  std::optional<std::string> backgroundColor;
  std::optional<bool> devtools;
  std::optional<std::filesystem::path> dataDirectory;
};

struct SecurityConfig {
  // No content security policy: pages are served without one.
  std::optional<std::string> csp;
  // No scope for serving local files to the web view.
  bool assetProtocol = false;
};

struct AppSection {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  // The context carries no global script interface of the host components.
  bool withGlobalScript = false;
};

// A parsed http(s) address.
struct Url {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;
  std::string path = "/";

  // Parses "scheme://host[:port][/path]"; throws std::invalid_argument otherwise.
  static Url parse(const std::string& text);
  std::string text() const;
};

struct BuildSection {
  // Development only; a release build never contacts it.
  std::optional<Url> devUrl;
  // The web build, relative to the configuration document.
  std::optional<std::filesystem::path> frontendDist;
};

struct BundleSection {
  std::vector<std::string> icon;
};

// Component name -> the component's configuration section. Lookup is by exact name.
using ComponentConfig = std::map<std::string, nlohmann::json, std::less<>>;

struct AppConfig {
  std::optional<std::string> productName;
  std::optional<std::string> mainBinaryName;
  std::optional<std::string> version;
  std::string identifier;
  AppSection app;
  BuildSection build;
  BundleSection bundle;
  ComponentConfig plugins;
  std::optional<std::string> schema;

  // The section of a component, or nullptr.
  const nlohmann::json* plugin(std::string_view name) const;
};

// The configuration compiled from pel.conf.json (generated code).
AppConfig compiled_app_config();

}  // namespace pel::context

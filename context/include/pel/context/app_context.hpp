#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pel/context/app_config.hpp"
#include "pel/context/embedded_assets.hpp"
#include "pel/context/command_check.hpp"

namespace pel::context {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;

  // Parses "MAJOR.MINOR.PATCH[-pre][+build]"; throws std::invalid_argument otherwise.
  static SemVer parse(const std::string& text);
  std::string text() const;
  // Semantic-version precedence: major, minor, patch, then the pre-release (a
  // version with one is lower than the same version without), then build
  // metadata. Equal only when every part is the same text.
  std::strong_ordering operator<=>(const SemVer& other) const;
  bool operator==(const SemVer&) const = default;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string packageName;
};

// An RGBA image, 4 bytes per pixel, rows top to bottom.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Everything the host needs at start that is fixed at build time. Built once,
// never changed; moved from the context thread to the main thread.
struct AppContext {
  AppConfig config;
  // Holds the host capability table; the command bridge checks every call here.
  std::unique_ptr<const CommandCheck> commandCheck;
  std::unique_ptr<const EmbeddedAssets> assets;
  std::optional<WindowIcon> defaultWindowIcon;
  PackageInfo package;
};

// Assembles the context around the given asset object. Throws on failure
// (the caller's thread ends and the host reports it).
AppContext build_app_context(EmbeddedAssets assets);

// The package information compiled into the program.
PackageInfo package_info();

// Decodes the default window icon from image bytes (PNG or ICO), scaled to
// `size` pixels. Logs "failed to load the default window icon ..." and gives
// nothing when that fails.
std::optional<WindowIcon> load_window_icon(std::span<const std::uint8_t> image, int size);

}  // namespace pel::context

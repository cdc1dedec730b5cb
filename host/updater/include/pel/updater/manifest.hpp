#pragma once
// The release manifest served at an update endpoint.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pel/updater/version.hpp"

namespace pel::updater {

struct PlatformEntry {
  std::string url;
  // Base64 of the package's minisign signature file.
  std::string signature;
};

struct ReleaseManifest {
  std::string version_text;  // as announced, leading "v" included
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339, as written back
  // Either platforms, or the single entry of a one-platform manifest.
  std::map<std::string, PlatformEntry, std::less<>> platforms;
  std::optional<PlatformEntry> single;
  nlohmann::json raw;

  // Throws UpdateError with the reason when the document is not a manifest.
  static ReleaseManifest parse(std::string_view body);
};

// Checks an RFC 3339 date-time and writes it back in canonical form
// (upper-case "T", "Z" for a zero offset). Throws std::invalid_argument.
std::string normalize_rfc3339(std::string_view text);

// The entry for the first of `keys` present in the manifest (a one-platform
// manifest answers its own entry). `caller_target` says the keys are the
// caller's own target, which changes the failure text.
PlatformEntry select_platform(const ReleaseManifest& manifest, const std::vector<std::string>& keys,
                              bool caller_target);

}  // namespace pel::updater

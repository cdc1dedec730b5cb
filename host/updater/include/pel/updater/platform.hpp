#pragma once
// The running build's system, architecture and installer kind, the platform
// keys looked up in a release manifest, and endpoint placeholders.

#include <string>
#include <vector>

namespace pel::updater {

struct Target {
  std::string os;      // "linux", "darwin", "windows"
  std::string arch;    // "x86", "x86_64", "arm", "aarch64"
  std::string bundle;  // installer kind, or "unknown"
};

// The target this program was built for.
Target build_target();

// "<os>-<arch>-<bundle>" then "<os>-<arch>"; only the latter when the kind is
// unknown. Throws UpdateError for an unsupported system or architecture.
std::vector<std::string> platform_keys(const Target& target);

// Fills "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}",
// their percent-encoded forms first.
std::string fill_endpoint(std::string endpoint, const Target& target,
                          const std::string& current_version);

}  // namespace pel::updater

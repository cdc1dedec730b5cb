/*
 * Describes the platform the program was built for and derives from it the manifest keys and
 * endpoint addresses used in an update check. build_target takes its values from compile-time
 * macros, platform_keys turns a target into lookup keys, and fill_endpoint puts the same values
 * into a configured address.
 */
#include "pel/updater/platform.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "pel/updater/error.hpp"

namespace pel::updater {
namespace {

constexpr std::array<std::string_view, 4> kArchitectures = {"x86", "x86_64", "arm", "aarch64"};
constexpr std::array<std::string_view, 3> kSystems = {"linux", "darwin", "windows"};
constexpr std::array<std::string_view, 6> kBundles = {"appimage", "deb", "rpm", "app", "msi", "nsis"};

template <std::size_t N>
bool known(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::string_view build_arch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#elif defined(__arm__) || defined(_M_ARM)
  return "arm";
#else
  return "";
#endif
}

constexpr std::string_view build_os() {
#if defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(_WIN32)
  return "windows";
#else
  return "";
#endif
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a value that contains the placeholder itself
  // cannot cause an endless loop.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

Target build_target() {
  const std::string bundle = PEL_BUNDLE_TYPE;
  // The bundle type comes from the build configuration. A value outside kBundles becomes
  // "unknown", which platform_keys then leaves out of its keys.
  return {std::string(build_os()), std::string(build_arch()), known(kBundles, bundle) ? bundle : "unknown"};
}

std::vector<std::string> platform_keys(const Target& target) {
  if (!known(kArchitectures, target.arch))
    throw UpdateError(
        "Unsupported application architecture, expected one of `x86`, `x86_64`, `arm` or `aarch64`.");
  if (!known(kSystems, target.os))
    throw UpdateError("Unsupported OS, expected one of `linux`, `darwin` or `windows`.");
  const std::string base = target.os + "-" + target.arch;
  if (!known(kBundles, target.bundle)) return {base};
  // The most specific key comes first, because select_platform takes the first match: linux,
  // x86_64 and deb give "linux-x86_64-deb", then "linux-x86_64".
  return {base + "-" + target.bundle, base};
}

std::string fill_endpoint(std::string endpoint, const Target& target,
                          const std::string& current_version) {
  // The views borrow from target and current_version, which both outlive this call.
  const std::array<std::pair<std::string_view, std::string_view>, 4> fields = {{
      {"current_version", current_version},
      {"target", target.os},
      {"arch", target.arch},
      {"bundle_type", target.bundle},
  }};
  // An address that went through a URL encoder carries its braces as %7B and %7D, so that spelling
  // is replaced as well. Either way, "{{target}}/{{arch}}" becomes "linux/x86_64".
  for (const auto& [name, value] : fields)
    replace_all(endpoint, "%7B%7B" + std::string(name) + "%7D%7D", value);
  for (const auto& [name, value] : fields) replace_all(endpoint, "{{" + std::string(name) + "}}", value);
  return endpoint;
}

}  // namespace pel::updater

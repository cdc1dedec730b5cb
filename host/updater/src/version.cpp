/*
 * Reads versions written with or without a leading v, so "v3.1.0" and "3.1.0" parse alike.
 */
#include "pel/updater/version.hpp"

#include <string>

namespace pel::updater {

// Drops every leading v; text that is empty or all v's gives an empty view.
std::string_view strip_v(std::string_view text) {
  const std::size_t first = text.find_first_not_of('v');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

SemVer parse_version(std::string_view text) { return SemVer::parse(std::string(strip_v(text))); }

}  // namespace pel::updater

#pragma once
// Release versions: parsing with leading "v" characters and semantic-version
// precedence.

#include <compare>
#include <string_view>

#include "pel/context/app_context.hpp"

namespace pel::updater {

using pel::context::SemVer;

// `text` without its leading "v" characters.
std::string_view strip_v(std::string_view text);

// Parses a release version after removing leading "v" characters; throws
// std::invalid_argument when the rest is not a semantic version.
SemVer parse_version(std::string_view text);

// Major, minor, patch, then pre-release (a version with one is lower than the
// same version without), then build metadata.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

}  // namespace pel::updater

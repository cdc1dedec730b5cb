#pragma once
// Release versions as manifests and signatures write them: semantic versions,
// possibly behind leading "v" characters. Precedence is SemVer's own.

#include <string_view>

#include "pel/context/app_context.hpp"

namespace pel::updater {

using pel::context::SemVer;

// `text` without its leading "v" characters.
std::string_view strip_v(std::string_view text);

// Parses a release version after removing leading "v" characters; throws
// std::invalid_argument when the rest is not a semantic version.
SemVer parse_version(std::string_view text);

}  // namespace pel::updater

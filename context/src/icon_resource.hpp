#pragma once

#include <cstdint>
#include <span>

namespace pel::context {

// The application icon carried by the executable (icons/petanque/icon.ico).
std::span<const std::uint8_t> icon_resource();

}  // namespace pel::context

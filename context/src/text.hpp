#pragma once

// Byte and text helpers of the asset store.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pel::context {

// Bytes as UTF-8 text; each invalid sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Percent-decodes `text` ("%2F" -> "/"); a "%" not followed by two hex digits stays.
std::string percent_decode(std::string_view text);

inline std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace pel::context

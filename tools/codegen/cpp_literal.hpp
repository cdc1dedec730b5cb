#pragma once

// Shared by the build-time generators that write C++ sources.

#include <cstdio>
#include <string>
#include <string_view>

namespace pel::codegen {

// `text` as a C++ (and assembler) string literal; control and non-ASCII bytes
// become three-digit octal escapes so the generated file is plain ASCII.
inline std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace pel::codegen

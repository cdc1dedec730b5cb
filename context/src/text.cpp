/*
 * Turns arbitrary bytes into valid UTF-8 and undoes percent-encoding. utf8_lossy lets
 * next_sequence measure each step and copies it or writes a replacement character, while
 * percent_decode works on single bytes, so its result need not be valid UTF-8.
 */
#include "text.hpp"

#include <optional>

namespace pel::context {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `s[i]`, or the number of bytes that
// form one maximal invalid prefix (each replaced by one U+FFFD).
struct Sequence {
  std::size_t length;
  bool valid;
};

Sequence next_sequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {1, true};
  std::size_t need;
  // Only the second byte has narrowed limits: they exclude overlong forms after E0 and F0,
  // surrogates after ED, and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Stray continuation bytes and the leads C0, C1 and F5 to FF can start no sequence.
    return {1, false};
  }
  std::size_t k = 1;
  // On failure k counts only the bytes accepted so far, so the offending byte is examined again as
  // a new start: E2 82 41 yields one replacement and then "A". The length is at least 1, which
  // keeps utf8_lossy advancing.
  for (; k <= need; ++k) {
    if (i + k >= s.size()) return {k, false};
    const unsigned char b = byte(i + k);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return {k, false};
  }
  return {need + 1, true};
}

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence seq = next_sequence(bytes, i);
    if (seq.valid)
      out.append(bytes.substr(i, seq.length));
    else
      out.append(kReplacement);
    i += seq.length;
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a trailing "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto hi = hex_value(text[i + 1]);
      const auto lo = hex_value(text[i + 2]);
      if (hi && lo) {
        // "%41" gives 4 * 16 + 1 = 65, "A". Output is not scanned again, so "%2541" becomes "%41".
        out.push_back(static_cast<char>(*hi * 16 + *lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace pel::context

/*
 * Picks the media type of an asset from its leading bytes, and from the extension of its path when
 * the bytes give no answer. Sniffing tries the RIFF kinds, the signature table in order, HTML tags
 * and an XML declaration, and the first hit wins. Paths ending in ".svg" go straight to the
 * extension table. There is always an answer, because unknown extensions fall back to text/html.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "pel/context/embedded_assets.hpp"
#include "text.hpp"

namespace pel::context {
namespace {

// Leading bytes `magic` found at `offset` mean `type`.
struct Signature {
  // Counted from the start of the content; 4 skips the size field that precedes "ftyp" in
  // MP4-style files.
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// The first match wins, so a longer signature must stand before a shorter one it contains:
// "ftypavif" comes before "ftyp", or AVIF images would be reported as video/mp4. The sv suffix
// keeps embedded zero bytes, at which a plain C string would end.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "II*\x00"sv, "image/tiff"sv},
    Signature{0, "MM\x00*"sv, "image/tiff"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{4, "ftypavif"sv, "image/avif"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "\xFF\xFB"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "fLaC"sv, "audio/x-flac"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"sv},
    Signature{0, "Rar!\x1A\x07"sv, "application/vnd.rar"sv},
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "{\\rtf"sv, "application/rtf"sv},
    Signature{0, "\x00" "asm"sv, "application/wasm"sv},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"sv},
    Signature{0, "\x7F" "ELF"sv, "application/x-executable"sv},
};

// RIFF containers carry their kind at offset 8.
constexpr std::array kRiffKinds{
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{8, "WAVE"sv, "audio/x-wav"sv},
    Signature{8, "AVI "sv, "video/x-msvideo"sv},
};

// Stored without the character that ends the tag name; is_html checks that one separately.
constexpr std::array kHtmlSignatures{
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,
    "<DIV"sv,           "<FONT"sv, "<TABLE"sv, "<A"sv,      "<STYLE"sv,  "<TITLE"sv,
    "<B"sv,             "<BODY"sv, "<BR"sv,    "<P"sv,      "<!--"sv,
};

bool matches(std::string_view bytes, const Signature& sig) {
  // The size test must come first, because substr throws when the offset lies beyond the end.
  // Content too short for a signature simply does not match.
  return bytes.size() >= sig.offset + sig.magic.size() &&
         bytes.substr(sig.offset, sig.magic.size()) == sig.magic;
}

// Folds ASCII letters only, independent of the locale; other bytes pass unchanged.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return ascii_upper(a) == ascii_upper(b); });
}

bool is_html(std::string_view bytes) {
  // Markup may be preceded by whitespace; empty or all-blank content is not HTML.
  const std::size_t start = bytes.find_first_not_of("\t\n\f\r ");
  if (start == std::string_view::npos) return false;
  const std::string_view text = bytes.substr(start);
  return std::any_of(kHtmlSignatures.begin(), kHtmlSignatures.end(), [&](std::string_view sig) {
    // At least one more character must follow the tag, since it decides the match: "<p>" and "<P
    // class" pass, while "<pre>" is not taken for "<P" because 'r' follows.
    if (!starts_with_nocase(text, sig) || text.size() == sig.size()) return false;
    const char next = text[sig.size()];
    return next == '>' || next == ' ';
  });
}

std::optional<std::string_view> sniff(std::string_view bytes) {
  // A RIFF file of an unlisted kind is not rejected here; it goes on to the remaining checks.
  if (matches(bytes, {0, "RIFF"sv, {}}))
    for (const auto& kind : kRiffKinds)
      if (matches(bytes, kind)) return kind.type;
  for (const auto& sig : kSignatures)
    if (matches(bytes, sig)) return sig.type;
  if (is_html(bytes)) return "text/html"sv;
  // Unlike the HTML test, this one skips no leading whitespace.
  if (starts_with_nocase(bytes, "<?xml")) return "text/xml"sv;
  return std::nullopt;
}

std::string_view by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // Without a dot the whole path serves as the extension, so "json" still maps to
  // application/json. With a dot only in a directory, "/a.b/c" yields "b/c", which is not in the
  // table and ends as text/html. The comparison is case-sensitive.
  const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct Mapping {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr std::array kTable{
      Mapping{"css", "text/css"},          Mapping{"less", "text/css"},
      Mapping{"sass", "text/css"},         Mapping{"styl", "text/css"},
      Mapping{"csv", "text/csv"},          Mapping{"html", "text/html"},
      Mapping{"ico", "image/vnd.microsoft.icon"},
      Mapping{"js", "text/javascript"},    Mapping{"mjs", "text/javascript"},
      Mapping{"json", "application/json"}, Mapping{"jsonld", "application/ld+json"},
      Mapping{"mp4", "video/mp4"},         Mapping{"bin", "application/octet-stream"},
      Mapping{"rtf", "application/rtf"},   Mapping{"svg", "image/svg+xml"},
      Mapping{"txt", "text/plain"},
  };
  for (const auto& m : kTable)
    if (m.ext == ext) return m.type;
  return "text/html";
}

}  // namespace

std::string media_type(std::string_view requestPath, std::span<const std::uint8_t> bytes) {
  // SVG is XML text, so a file opening with "<?xml" would be sniffed as text/xml instead of
  // image/svg+xml.
  if (!requestPath.ends_with(".svg")) {
    if (const auto sniffed = sniff(as_chars(bytes))) return std::string(*sniffed);
  }
  return std::string(by_extension(requestPath));
}

}  // namespace pel::context

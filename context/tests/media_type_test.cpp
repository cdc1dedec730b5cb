/*
 * Checks how media_type() chooses between what the content looks like and what the path's
 * extension says. Three tables feed one test: contents without a known signature, where the
 * extension decides; contents with a binary or XML signature; and contents that look like HTML.
 * Recognised content wins over the extension, except for svg paths.
 */
#include <gtest/gtest.h>

#include "pel/context/embedded_assets.hpp"

namespace pel::context {
namespace {

struct TypeCase {
  std::string path;
  // Raw bytes, which may include zeros.
  std::string content;
  std::string type;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.path << " -> " << c.type; }

class MediaType : public testing::TestWithParam<TypeCase> {};

TEST_P(MediaType, FollowsSniffingThenTheExtension) {
  const TypeCase& c = GetParam();
  const std::vector<std::uint8_t> bytes(c.content.begin(), c.content.end());
  EXPECT_EQ(media_type(c.path, bytes), c.type) << c.path;
}

using namespace std::string_literals;

// Anything without a known extension falls back to text/html, which covers "_redirects" and also
// "a.JS", as extensions are matched by case. A path without a dot is taken as an extension itself,
// so "json" gives application/json.
INSTANTIATE_TEST_SUITE_P(
    ByExtension, MediaType,
    testing::Values(TypeCase{"a.css", "body{}", "text/css"},
                    TypeCase{"a.less", "x", "text/css"},
                    TypeCase{"a.sass", "x", "text/css"},
                    TypeCase{"a.styl", "x", "text/css"},
                    TypeCase{"a.csv", "a,b", "text/csv"},
                    TypeCase{"a.html", "plain words", "text/html"},
                    TypeCase{"a.ico", "x", "image/vnd.microsoft.icon"},
                    TypeCase{"a.js", "let a;", "text/javascript"},
                    TypeCase{"a.mjs", "let a;", "text/javascript"},
                    TypeCase{"a.json", "{}", "application/json"},
                    TypeCase{"a.jsonld", "{}", "application/ld+json"},
                    TypeCase{"a.mp4", "x", "video/mp4"},
                    TypeCase{"a.bin", "x", "application/octet-stream"},
                    TypeCase{"a.rtf", "x", "application/rtf"},
                    TypeCase{"a.svg", "<svg/>", "image/svg+xml"},
                    TypeCase{"a.txt", "words", "text/plain"},
                    TypeCase{"a.webmanifest", "{}", "text/html"},
                    TypeCase{"_redirects", "/* /index.html 200", "text/html"},
                    TypeCase{"json", "{}", "application/json"},
                    TypeCase{"a.JS", "let a;", "text/html"}));

// The `s` suffix keeps the length of literals with zero bytes: as a plain C string, "\0\0\1\0\1\0"
// would end at once and give an empty content. The misleading extensions, such as a PNG named
// a.js, show that the signature is tried first.
INSTANTIATE_TEST_SUITE_P(
    BySignature, MediaType,
    testing::Values(
        TypeCase{"a.js", "\x89PNG\r\n\x1A\n...."s, "image/png"},
        TypeCase{"a.txt", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
        TypeCase{"a", "GIF89a..", "image/gif"},
        TypeCase{"a", "RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
        TypeCase{"a", "\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
        TypeCase{"a.css", "wOFF\0\1\0\0"s, "application/font-woff"},
        TypeCase{"a", "wOF2\0\1\0\0"s, "application/font-woff"},
        TypeCase{"a", "\0\1\0\0\0\x0F"s, "application/font-sfnt"},
        TypeCase{"a", "OTTO\0\x0C"s, "application/font-sfnt"},
        TypeCase{"a", "PK\x03\x04zip"s, "application/zip"},
        TypeCase{"a.json", "%PDF-1.7", "application/pdf"},
        TypeCase{"a.json", "<?xml version=\"1.0\"?><a/>", "text/xml"},
        // An svg path keeps its extension's type, whatever the content.
        TypeCase{"a.svg", "\x89PNG\r\n\x1A\n...."s, "image/svg+xml"},
        TypeCase{"a.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"}));

// Leading whitespace is skipped and case ignored, so " \t\r\n\f<HTML " counts as HTML. In the last
// three cases the extension decides: "<pre>" continues "<p" with a letter, "<p" ends too early,
// and a newline does not end a tag name here.
INSTANTIATE_TEST_SUITE_P(
    HtmlSniffing, MediaType,
    testing::Values(TypeCase{"a.js", "<!doctype html>", "text/html"},
                    TypeCase{"a.json", " \t\r\n\f<HTML lang=\"en\">", "text/html"},
                    TypeCase{"a.json", "<p>x</p>", "text/html"},
                    TypeCase{"a.json", "<b >x", "text/html"},
                    TypeCase{"a.json", "<!-- note -->", "text/html"},
                    TypeCase{"a.json", "<script>x</script>", "text/html"},
                    // The signature must be followed by ">" or a space.
                    TypeCase{"a.json", "<pre>x</pre>", "application/json"},
                    TypeCase{"a.json", "<p", "application/json"},
                    TypeCase{"a.json", "<a\nhref", "application/json"}));

}  // namespace
}  // namespace pel::context

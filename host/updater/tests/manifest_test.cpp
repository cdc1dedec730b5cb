/*
 * Checks what is made of a server's answer and which address is asked for it: reading a release
 * manifest, normalizing its date, choosing the platform entry and filling in an endpoint. Choosing
 * takes two steps: platform_keys lists the candidates from most specific to plain, and
 * select_platform takes the first one the manifest has. The tests work on text and values alone;
 * the addresses in them are not fetched. Many error texts are compared word for word, so a change
 * of wording shows up here.
 */
#include <gtest/gtest.h>

#include "pel/updater/error.hpp"
#include "pel/updater/manifest.hpp"
#include "pel/updater/platform.hpp"

namespace pel::updater {
namespace {

// Success gives "parsed", which matches none of the expected openings, so a body that parses by
// mistake fails its case. Exceptions other than UpdateError are not caught and fail the test.
std::string failure_of(const std::string& body) {
  try {
    ReleaseManifest::parse(body);
  } catch (const UpdateError& e) {
    return e.what();
  }
  return "parsed";
}

TEST(ReleaseManifest, ReadsAMultiPlatformDocument) {
  const auto manifest = ReleaseManifest::parse(R"({
    "version": "v3.1.0", "notes": "Faster draws", "pub_date": "2026-12-01t10:20:30.5+00:00",
    "platforms": {"linux-x86_64": {"url": "https://example.test/a.zip", "signature": "c2ln"}}})");
  // version_text keeps the document's spelling, while version holds the parsed form without the v.
  EXPECT_EQ(manifest.version_text, "v3.1.0");
  EXPECT_EQ(manifest.version.text(), "3.1.0");
  EXPECT_EQ(manifest.notes, "Faster draws");
  // The lower-case t becomes T and the zero offset becomes Z, but the fraction stays as written.
  EXPECT_EQ(manifest.pub_date, "2026-12-01T10:20:30.5Z");
  EXPECT_EQ(manifest.platforms.at("linux-x86_64").url, "https://example.test/a.zip");
  // A document with `platforms` leaves single empty, which tells the two layouts apart.
  EXPECT_FALSE(manifest.single);
  EXPECT_EQ(manifest.raw["notes"], "Faster draws");
}

// Without `platforms`, the url and signature at the top level form the single entry. Notes and
// date may be missing in either layout.
TEST(ReleaseManifest, ReadsASinglePlatformDocument) {
  const auto manifest = ReleaseManifest::parse(R"({"version": "3.1.0", "url": "u", "signature": "s"})");
  ASSERT_TRUE(manifest.single);
  EXPECT_EQ(manifest.single->url, "u");
  EXPECT_FALSE(manifest.notes);
  EXPECT_FALSE(manifest.pub_date);
}

// A body with just a version is read as the single layout, so it is the `url` that is missed. A
// `platforms` of the wrong type is an error of its own and does not fall back to that layout.
// Openings alone are compared, because some messages go on with details from the parser below.
TEST(ReleaseManifest, FailsWithTheReason) {
  struct Case {
    const char* body;
    const char* starts_with;
  };
  const Case cases[] = {
      {"{", "[json.exception.parse_error"},
      {"[]", "invalid type: expected a release manifest object"},
      {R"({"url": "u", "signature": "s"})", "missing field `version`"},
      {R"({"version": 3, "url": "u", "signature": "s"})", "invalid type for `version`"},
      {R"({"version": "three", "url": "u", "signature": "s"})", "invalid value for `version`: "},
      {R"({"version": "3.1.0", "pub_date": "yesterday", "url": "u", "signature": "s"})",
       "invalid value for `pub_date`: "},
      {R"({"version": "3.1.0", "pub_date": "2026-02-30T00:00:00Z", "url": "u", "signature": "s"})",
       "invalid value for `pub_date`: day out of range"},
      {R"({"version": "3.1.0"})", "missing field `url`"},
      {R"({"version": "3.1.0", "platforms": {"linux-x86_64": {"url": "u"}}})", "missing field `signature`"},
      {R"({"version": "3.1.0", "platforms": []})", "invalid type for `platforms`"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(failure_of(c.body).starts_with(c.starts_with)) << c.body << " -> " << failure_of(c.body);
}

// The canonical form has an upper-case T and writes any zero offset, -00:00 included, as Z.
// Fraction digits and other offsets are kept, and second 60 is accepted as a leap second.
TEST(Rfc3339, WritesDatesBackInCanonicalForm) {
  const std::pair<const char*, const char*> valid[] = {
      {"2026-12-01T10:20:30Z", "2026-12-01T10:20:30Z"},
      {"2026-12-01 10:20:30z", "2026-12-01T10:20:30Z"},
      {"2026-12-01T10:20:30-00:00", "2026-12-01T10:20:30Z"},
      {"2026-12-01T10:20:30.123+02:00", "2026-12-01T10:20:30.123+02:00"},
      {"2024-02-29T23:59:60Z", "2024-02-29T23:59:60Z"},
  };
  for (const auto& [text, canonical] : valid) EXPECT_EQ(normalize_rfc3339(text), canonical) << text;
  // Each text breaks one rule, such as a missing offset, 29 February in a common year, hour 24, a
  // dot without digits or a one-digit offset hour. The function throws invalid_argument; the
  // manifest parser reports the same trouble as an UpdateError that names `pub_date`.
  for (const char* text : {"2026-12-01", "2026-12-01T10:20:30", "2023-02-29T00:00:00Z",
                           "2026-13-01T00:00:00Z", "2026-12-01T24:00:00Z", "2026-12-01T10:20:30.Z",
                           "2026-12-01T10:20:30Z trailing", "2026-12-01T10:20:30+2:00"})
    EXPECT_THROW(normalize_rfc3339(text), std::invalid_argument) << text;
}

TEST(PlatformKeys, TriesTheInstallerKindBeforeThePlainKey) {
  EXPECT_EQ(platform_keys({"linux", "x86_64", "deb"}),
            (std::vector<std::string>{"linux-x86_64-deb", "linux-x86_64"}));
  EXPECT_EQ(platform_keys({"windows", "x86_64", "nsis"}),
            (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
  // A kind of "unknown" adds no key of its own, so the plain key is the only candidate.
  EXPECT_EQ(platform_keys({"linux", "aarch64", "unknown"}), std::vector<std::string>{"linux-aarch64"});
}

// Each target has just one unsupported part, so the message shows which check refused it.
TEST(PlatformKeys, RefusesUnknownSystemsAndArchitectures) {
  try {
    platform_keys({"linux", "riscv64", "unknown"});
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(),
                 "Unsupported application architecture, expected one of `x86`, `x86_64`, `arm` or `aarch64`.");
  }
  try {
    platform_keys({"freebsd", "x86_64", "unknown"});
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "Unsupported OS, expected one of `linux`, `darwin` or `windows`.");
  }
}

TEST(PlatformSelection, TakesTheFirstKeyPresent) {
  auto manifest = ReleaseManifest::parse(R"({"version": "3.1.0", "platforms": {
      "windows-x86_64-nsis": {"url": "nsis", "signature": "s"},
      "windows-x86_64": {"url": "plain", "signature": "s"}}})");
  const std::vector<std::string> keys = {"windows-x86_64-nsis", "windows-x86_64"};
  EXPECT_EQ(select_platform(manifest, keys, false).url, "nsis");
  // With the specific entry gone, the same key list must fall through to the plain one.
  manifest.platforms.erase("windows-x86_64-nsis");
  EXPECT_EQ(select_platform(manifest, keys, false).url, "plain");
}

// The last argument picks the wording: false lists all the keys that were tried, true names the
// one platform asked for.
TEST(PlatformSelection, NamesTheKeysWhenNoneIsPresent) {
  const auto manifest = ReleaseManifest::parse(
      R"({"version": "3.1.0", "platforms": {"darwin-aarch64": {"url": "u", "signature": "s"}}})");
  try {
    select_platform(manifest, {"linux-x86_64-deb", "linux-x86_64"}, false);
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were "
                           "found in the response `platforms` object");
  }
  try {
    select_platform(manifest, {"linux-arm"}, true);
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "the platform `linux-arm` was not found in the response `platforms` object");
  }
}

TEST(Endpoint, FillsPlaceholdersIncludingPercentEncodedOnes) {
  const Target target{"linux", "x86_64", "deb"};
  EXPECT_EQ(fill_endpoint("https://u.test/{{target}}/{{arch}}/{{bundle_type}}/{{current_version}}", target, "3.0.9"),
            "https://u.test/linux/x86_64/deb/3.0.9");
  // %7B and %7D are the percent-encoded braces, so a placeholder in an address that was already
  // encoded must be filled in as well.
  EXPECT_EQ(fill_endpoint("https://u.test/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D?v=%7B%7Bcurrent_version%7D%7D",
                          target, "3.0.9"),
            "https://u.test/linux-x86_64?v=3.0.9");
  // An endpoint without placeholders comes back unchanged.
  EXPECT_EQ(fill_endpoint("https://u.test/production/petanque/latest.json", target, "3.0.9"),
            "https://u.test/production/petanque/latest.json");
}

}  // namespace
}  // namespace pel::updater

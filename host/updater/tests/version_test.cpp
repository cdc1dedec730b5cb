/*
 * Pins how version text is read: one or more leading "v" are dropped, and parse_version throws
 * std::invalid_argument unless a full semantic version remains.
 */
#include <gtest/gtest.h>

#include "pel/updater/version.hpp"

namespace pel::updater {
namespace {

TEST(ReleaseVersion, LeadingVsAreNotPartOfTheVersion) {
  for (const char* text : {"3.0.9", "v3.0.9", "vv3.0.9"}) EXPECT_EQ(parse_version(text), SemVer::parse("3.0.9")) << text;
  EXPECT_EQ(parse_version("v3.1.0-beta.1"), SemVer::parse("3.1.0-beta.1"));
  EXPECT_EQ(strip_v("vnightly"), "nightly");
}

TEST(ReleaseVersion, RejectsWhatIsNotASemanticVersion) {
  // A capital "V" is not dropped, and semantic versions forbid the leading zero in "03".
  for (const char* text : {"", "v", "3.0", "3.0.x", "03.0.9", "version 3", "V3.0.9"})
    EXPECT_THROW(parse_version(text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace pel::updater

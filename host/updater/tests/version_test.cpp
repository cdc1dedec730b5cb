#include <gtest/gtest.h>

#include "pel/updater/version.hpp"

namespace pel::updater {
namespace {

int sign_of(std::strong_ordering order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

TEST(VersionPrecedence, OrdersByTheSemanticVersionRules) {
  struct Case {
    const char* left;
    const char* right;
    int expected;
  };
  const Case cases[] = {
      {"3.0.9", "3.0.9", 0},
      {"v3.0.9", "3.0.9", 0},
      {"vv3.0.9", "3.0.9", 0},
      {"3.0.10", "3.0.9", 1},  // numbers, not text
      {"3.1.0", "3.0.99", 1},
      {"4.0.0", "3.99.99", 1},
      {"3.1.0-beta.1", "3.0.9", 1},
      {"3.0.9-beta.1", "3.0.9", -1},  // a pre-release sorts before its release
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric before alphanumeric
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0+build.1", "1.0.0", 1},
      {"1.0.0+2", "1.0.0+10", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign_of(compare_precedence(parse_version(c.left), parse_version(c.right))), c.expected)
        << c.left << " vs " << c.right;
  }
}

TEST(VersionParse, RejectsWhatIsNotASemanticVersion) {
  for (const char* text : {"", "v", "3.0", "3.0.x", "03.0.9", "version 3"})
    EXPECT_THROW(parse_version(text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace pel::updater

/*
 * Checks SemVer ordering, equality, parsing and the way back to text. Unlike the precedence rules
 * of Semantic Versioning, build metadata takes part in the ordering here.
 */
#include <gtest/gtest.h>

#include "pel/context/app_context.hpp"

namespace pel::context {
namespace {

// Turns the ordering into a number that the table can hold and a failure can print.
int sign_of(std::strong_ordering order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

TEST(SemVerTest, OrdersByPrecedence) {
  struct Case {
    const char* left;
    const char* right;
    int expected;
  };
  // The twenty nines exceed 64 bits, so numeric identifiers of any length must compare by value:
  // 20 digits sort before 21.
  const Case cases[] = {
      {"3.0.9", "3.0.9", 0},
      {"3.0.10", "3.0.9", 1},  // numbers, not text
      {"3.1.0", "3.0.99", 1},
      {"4.0.0", "3.99.99", 1},
      {"3.1.0-beta.1", "3.0.9", 1},
      {"3.0.9-beta.1", "3.0.9", -1},  // a pre-release sorts before its release
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric before alphanumeric
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0-rc.1", "1.0.0-rc.1", 0},
      {"1.0.0-beta.99999999999999999999", "1.0.0-beta.100000000000000000000", -1},
      {"1.0.0+build.1", "1.0.0", 1},
      {"1.0.0+2", "1.0.0+10", -1},
      {"1.0.0+01", "1.0.0+1", 1},  // same value, other text: not equal
  };
  for (const Case& c : cases) {
    const SemVer left = SemVer::parse(c.left);
    const SemVer right = SemVer::parse(c.right);
    EXPECT_EQ(sign_of(left <=> right), c.expected) << c.left << " vs " << c.right;
    // Equality must agree with the ordering, even for "+01" and "+1".
    EXPECT_EQ(left == right, c.expected == 0) << c.left << " vs " << c.right;
  }
}

TEST(SemVerTest, ParsesVersionsAndRefusesTheRest) {
  // Build identifiers may have leading zeros; numeric pre-release ones, like "beta.01" below, may
  // not.
  const SemVer full = SemVer::parse("1.2.3-beta.1+build.05");
  EXPECT_EQ(full, (SemVer{1, 2, 3, "beta.1", "build.05"}));
  EXPECT_EQ(full.text(), "1.2.3-beta.1+build.05");
  EXPECT_EQ(SemVer::parse("3.0.9").text(), "3.0.9");
  // "0a" is alphanumeric, so its leading zero is accepted.
  EXPECT_EQ(SemVer::parse("1.0.0-x-y.0a").pre, "x-y.0a");
  for (const char* bad : {"", "3.0", "3.0.x", "03.0.9", "3.0.9.1", "v3.0.9", "3.0.9-", "3.0.9+",
                          "3.0.9-beta..1", "3.0.9-beta.01", "3.0.9-beta_1", "3.0.9+build+2", " 3.0.9"})
    EXPECT_THROW(SemVer::parse(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace pel::context

/*
 * Checks z85_encode, which turns every 4 bytes into 5 characters, and the length and freshness of
 * invoke keys.
 */
#include "pel/framework/invoke_key.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>

namespace pel::fw {
namespace {

TEST(Z85, KnownVectors) {
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  const std::array<std::uint8_t, 4> zeros{0, 0, 0, 0};
  EXPECT_EQ(z85_encode(zeros), "00000");
  const std::array<std::uint8_t, 4> ones{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(ones), "%nSc0");
  // Three bytes do not fill a group of four, and the encoder throws instead of padding.
  const std::array<std::uint8_t, 3> odd{1, 2, 3};
  EXPECT_THROW(z85_encode(odd), std::invalid_argument);
}

TEST(InvokeKey, TwentyCharactersFreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    const std::string key = make_invoke_key();
    EXPECT_EQ(key.size(), 20u);
    keys.insert(key);
  }
  // A set drops duplicates, so eight entries mean eight different keys.
  EXPECT_EQ(keys.size(), 8u);
}

}  // namespace
}  // namespace pel::fw

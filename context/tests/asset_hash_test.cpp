#include "pel/context/asset_hash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pel::context {
namespace {

using Tag = std::array<std::uint8_t, 16>;

// Both halves, little-endian, as the reference implementation writes the tag.
Tag tag_bytes(const SipHash128& h) {
  Tag out{};
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<std::uint8_t>(h.h1 >> (8 * i));
    out[8 + i] = static_cast<std::uint8_t>(h.h2 >> (8 * i));
  }
  return out;
}

// Reference SipHash-2-4 128-bit tags: key 00..0f, message 00..(n-1).
TEST(SipHash, MatchesTheReferenceVectors) {
  const struct {
    std::size_t length;
    Tag tag;
  } vectors[] = {
      {0, {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55,
           0x02, 0x93}},
      {1, {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22,
           0xfc, 0x45}},
      {7, {0xa1, 0xf1, 0xeb, 0xbe, 0xd8, 0xdb, 0xc1, 0x53, 0xc0, 0xb8, 0x4a, 0xa6, 0x1f, 0xf0,
           0x82, 0x39}},
      {8, {0x3b, 0x62, 0xa9, 0xba, 0x62, 0x58, 0xf5, 0x61, 0x0f, 0x83, 0xe2, 0x64, 0xf3, 0x14,
           0x97, 0xb4}},
  };
  const std::uint64_t k0 = 0x0706050403020100ULL;
  const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;
  std::vector<std::uint8_t> message;
  for (const auto& v : vectors) {
    message.clear();
    for (std::size_t i = 0; i < v.length; ++i) message.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(tag_bytes(siphash128<2, 4>(k0, k1, message)), v.tag) << "length " << v.length;
  }
}

// The variant the asset map uses; reference tag of the empty message.
TEST(SipHash, OneThreeVariantMatchesItsReferenceVector) {
  const Tag expected{0xe7, 0x7e, 0xbc, 0xb2, 0x27, 0x88, 0xa5, 0xbe,
                     0xfd, 0x62, 0xdb, 0x6a, 0xdd, 0x30, 0x30, 0x01};
  EXPECT_EQ(tag_bytes(siphash128<1, 3>(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, {})),
            expected);
}

TEST(SipHash, IndexWrapsIn32Bits) {
  const AssetHashes h{0, 0xffffffffu, 5};
  // d2 + f1*d1 + f2 = 7 + 0xffffffff*2 + 5 wraps to 10 (mod 2^32).
  EXPECT_EQ(asset_index(h, 2, 7, 377), 10u % 377);
}

}  // namespace
}  // namespace pel::context

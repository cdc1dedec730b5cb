#pragma once

// The hash of the asset table's perfect-hash map, shared by the build-time
// packer and the lookup.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace pel::context {

struct SipHash128 {
  std::uint64_t h1;  // first 64-bit half of the output
  std::uint64_t h2;  // second half
};

namespace detail {

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  }
  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }
  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

inline std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace detail

// SipHash-c-d with 128-bit output, keys k0 and k1 as 64-bit halves.
template <int C, int D>
SipHash128 siphash128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> data) {
  detail::SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee,
                     k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
  const std::size_t full = data.size() / 8 * 8;
  for (std::size_t i = 0; i < full; i += 8) {
    const std::uint64_t m = detail::load_le64(data.data() + i);
    s.v3 ^= m;
    s.rounds(C);
    s.v0 ^= m;
  }
  std::uint64_t last = static_cast<std::uint64_t>(data.size() & 0xff) << 56;
  for (std::size_t i = full; i < data.size(); ++i)
    last |= static_cast<std::uint64_t>(data[i]) << (8 * (i - full));
  s.v3 ^= last;
  s.rounds(C);
  s.v0 ^= last;

  s.v2 ^= 0xee;
  s.rounds(D);
  const std::uint64_t h1 = s.fold();
  s.v1 ^= 0xdd;
  s.rounds(D);
  return {h1, s.fold()};
}

// The three 32-bit values the map derives from one key.
struct AssetHashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

inline AssetHashes asset_hashes(std::uint64_t hashKey, std::string_view key) {
  const auto h = siphash128<1, 3>(
      0, hashKey, {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
  return {static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1),
          static_cast<std::uint32_t>(h.h2)};
}

// Entry index of a key given its bucket's displacements (wrapping 32-bit arithmetic).
inline std::uint32_t asset_index(const AssetHashes& h, std::uint32_t d1, std::uint32_t d2,
                                 std::uint32_t entryCount) {
  return (d2 + h.f1 * d1 + h.f2) % entryCount;
}

}  // namespace pel::context

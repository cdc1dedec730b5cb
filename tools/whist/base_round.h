// What the native whist searches share: a base round's tables, difference
// classes and the JSON the generator reads.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace whist {

// Team [a, b] against team [c, d].
using Table = std::array<int, 4>;
constexpr int kFixedPoint = -1;

// The class {x, -x} of Z_m, named by its smaller member; 0 for x = 0.
inline int difference_class(int x, int m) {
  const int r = ((x % m) + m) % m;
  return std::min(r, m - r);
}

inline std::string to_json(const std::vector<Table>& tables) {
  std::string json = "[";
  for (const auto& t : tables) {
    json += json.size() > 1 ? "," : "";
    json += "[" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + "," +
            std::to_string(t[3]) + "]";
  }
  return json + "]";
}

}  // namespace whist

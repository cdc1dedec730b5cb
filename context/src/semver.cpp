#include <charconv>
#include <stdexcept>

#include "pel/context/app_context.hpp"

namespace pel::context {
namespace {

std::uint64_t parse_number(std::string_view part, const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  const bool leadingZero = part.size() > 1 && part.front() == '0';
  if (part.empty() || ec != std::errc() || end != part.data() + part.size() || leadingZero)
    throw std::invalid_argument("invalid version: " + text);
  return value;
}

}  // namespace

SemVer SemVer::parse(const std::string& text) {
  std::string_view rest = text;
  SemVer version;
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
  }
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
  }
  const std::size_t dot1 = rest.find('.');
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) throw std::invalid_argument("invalid version: " + text);
  version.major = parse_number(rest.substr(0, dot1), text);
  version.minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), text);
  version.patch = parse_number(rest.substr(dot2 + 1), text);
  return version;
}

std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

}  // namespace pel::context

#include "pel/updater/version.hpp"

#include <charconv>
#include <optional>
#include <tuple>
#include <vector>

namespace pel::updater {
namespace {

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::optional<std::uint64_t> numeric(std::string_view part) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

// Dot-separated identifiers: numeric ones compare as numbers and sort before
// alphanumeric ones; with equal leading identifiers the longer list is greater.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const auto left = split_dots(a);
  const auto right = split_dots(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    const auto ln = numeric(left[i]);
    const auto rn = numeric(right[i]);
    std::strong_ordering order = std::strong_ordering::equal;
    if (ln && rn) order = *ln <=> *rn;
    else if (ln) order = std::strong_ordering::less;
    else if (rn) order = std::strong_ordering::greater;
    else order = left[i].compare(right[i]) <=> 0;
    if (order != 0) return order;
  }
  return left.size() <=> right.size();
}

}  // namespace

std::string_view strip_v(std::string_view text) {
  const std::size_t first = text.find_first_not_of('v');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

SemVer parse_version(std::string_view text) { return SemVer::parse(std::string(strip_v(text))); }

std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
  if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0)
    return order;
  if (a.pre.empty() != b.pre.empty())
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (const auto order = compare_identifiers(a.pre, b.pre); order != 0) return order;
  if (a.build.empty() != b.build.empty())
    return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  return compare_identifiers(a.build, b.build);
}

}  // namespace pel::updater

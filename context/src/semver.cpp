/*
 * Parses versions of the form major.minor.patch with optional "-pre" and "+build" parts, writes
 * them back and orders them. Parsing cuts the suffixes off from the right, checks their
 * identifiers and then reads the three numbers; a violation throws std::invalid_argument quoting
 * the whole text. Ordering goes through the numbers, the pre-release and finally the build, which
 * SemVer precedence itself would ignore.
 */
#include <charconv>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "pel/context/app_context.hpp"

namespace pel::context {
namespace {

// Keeps empty parts so that callers can reject them: "a..b" gives three parts, and empty text
// gives one empty part.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    // For the last part dot is npos, and the resulting oversized count is clamped by substr to the
    // end of the text.
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool all_digits(std::string_view part) {
  return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
}

std::uint64_t parse_number(std::string_view part, const std::string& text) {
  std::uint64_t value = 0;
  // For an unsigned target from_chars takes no sign or whitespace. It reports values beyond 64
  // bits through ec and stops at the first non-digit, so "1x" leaves end short of the part's end.
  // "0" is accepted, "01" is not.
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  const bool leadingZero = part.size() > 1 && part.front() == '0';
  if (part.empty() || ec != std::errc() || end != part.data() + part.size() || leadingZero)
    throw std::invalid_argument("invalid version: " + text);
  return value;
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers
// carry no leading zero.
void check_identifiers(std::string_view identifiers, bool pre_release, const std::string& text) {
  for (const std::string_view part : split_dots(identifiers)) {
    const bool bad_chars =
        part.empty() ||
        part.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
            std::string_view::npos;
    // "rc.01" is refused as a pre-release but accepted as build metadata; "01a" passes in both
    // because it is not purely digits.
    const bool leading_zero = pre_release && all_digits(part) && part.size() > 1 && part.front() == '0';
    if (bad_chars || leading_zero) throw std::invalid_argument("invalid version: " + text);
  }
}

// Digit runs of any length by value; equal values by their number of leading
// zeros, so that only the same text compares equal.
std::strong_ordering compare_numbers(std::string_view a, std::string_view b) {
  // Strips leading zeros so that, of two values, the one with more digits is the larger and equal
  // lengths compare as text. No conversion takes place, so long runs cannot overflow.
  const auto value = [](std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
  };
  const std::string_view va = value(a);
  const std::string_view vb = value(b);
  if (va.size() != vb.size()) return va.size() <=> vb.size();
  if (const auto order = va <=> vb; order != 0) return order;
  // Reached only for equal values: "007" and "7" both reduce to "7", and 3 against 1 characters
  // makes "007" the greater.
  return a.size() <=> b.size();
}

// Numeric identifiers compare as numbers and sort before alphanumeric ones;
// with equal leading identifiers the longer list is greater.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  const auto left = split_dots(a);
  const auto right = split_dots(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    // Two numeric identifiers give 2 < 10, where text order would say the opposite. Two
    // alphanumeric ones compare by character code, so "RC" sorts before "alpha".
    const bool ln = all_digits(left[i]);
    const bool rn = all_digits(right[i]);
    std::strong_ordering order = std::strong_ordering::equal;
    if (ln && rn) order = compare_numbers(left[i], right[i]);
    else if (ln) order = std::strong_ordering::less;
    else if (rn) order = std::strong_ordering::greater;
    else order = left[i] <=> right[i];
    if (order != 0) return order;
  }
  return left.size() <=> right.size();
}

}  // namespace

SemVer SemVer::parse(const std::string& text) {
  std::string_view rest = text;
  SemVer version;
  // The build is cut off before looking for a dash, because it may contain dashes itself:
  // "1.0.0+a-b" has no pre-release.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    check_identifiers(version.build, false, text);
    rest = rest.substr(0, plus);
  }
  // The first dash separates, so later ones belong to the pre-release: "1.0.0-a-b" gives "a-b".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre = std::string(rest.substr(dash + 1));
    check_identifiers(version.pre, true, text);
    rest = rest.substr(0, dash);
  }
  const std::size_t dot1 = rest.find('.');
  // A missing first dot is passed on as npos, so one test below covers both missing dots.
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) throw std::invalid_argument("invalid version: " + text);
  version.major = parse_number(rest.substr(0, dot1), text);
  // For "1.22.3" the dots are at 1 and 4, so the minor part has 4 - 1 - 1 = 2 characters. Any
  // further dot stays in the patch part, where parse_number refuses it.
  version.minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), text);
  version.patch = parse_number(rest.substr(dot2 + 1), text);
  return version;
}

// Reproduces the parsed text exactly, since parse admits neither leading zeros in the numbers nor
// empty suffixes.
std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
  if (const auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      order != 0)
    return order;
  // A pre-release sorts before its release.
  if (pre.empty() != other.pre.empty())
    return pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  // Both are empty or both are set here; two empty strings compare equal.
  if (const auto order = compare_identifiers(pre, other.pre); order != 0) return order;
  // The reverse of the pre-release rule, as a build sorts after the plain version: 1.0.0-rc <
  // 1.0.0 < 1.0.0+1.
  if (build.empty() != other.build.empty())
    return build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  return compare_identifiers(build, other.build);
}

}  // namespace pel::context

/*
 * Parses the JSON an update endpoint answers into a ReleaseManifest and picks the download entry
 * for a platform. ReleaseManifest::parse checks types and required fields, has the date
 * normalised, and keeps the raw document beside the parsed values. A manifest carries either a map
 * of platforms or one entry at its top level, and select_platform handles both. The date helpers
 * throw std::invalid_argument, which parse rewraps as UpdateError with the field's name.
 */
#include "pel/updater/manifest.hpp"

#include <cctype>
#include <stdexcept>

#include "pel/context/log.hpp"
#include "pel/updater/error.hpp"

namespace pel::updater {
namespace {

using pel::context::LogLevel;

// Reads `count` digits at `at` as a number; throws with `what` otherwise.
int digits(std::string_view text, std::size_t at, std::size_t count, const char* what) {
  // Text that ends too early is reported as missing, a non-digit inside it as invalid. The check
  // also keeps the loop within bounds.
  if (at + count > text.size()) throw std::invalid_argument(std::string("missing ") + what);
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
      throw std::invalid_argument(std::string("invalid ") + what);
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

void expect(std::string_view text, std::size_t at, std::string_view allowed, const char* what) {
  if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos)
    throw std::invalid_argument(std::string("expected ") + what);
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month has to be 1 to 12 already, since it indexes the table directly.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void check_range(int value, int low, int high, const char* what) {
  if (value < low || value > high) throw std::invalid_argument(std::string(what) + " out of range");
}

std::string text_member(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // An explicit null is treated like an absent field, here and in optional_text.
  if (it == object.end() || it->is_null()) throw UpdateError(std::string("missing field `") + key + "`");
  if (!it->is_string()) throw UpdateError(std::string("invalid type for `") + key + "`: expected a string");
  return it->get<std::string>();
}

std::optional<std::string> optional_text(const nlohmann::json& object, const char* key) {
  // The contains test has to come first, because operator[] on a const object is undefined for a
  // missing key. A value that is present but not a string still throws, through text_member.
  if (!object.contains(key) || object[key].is_null()) return std::nullopt;
  return text_member(object, key);
}

PlatformEntry platform_entry(const nlohmann::json& object) {
  if (!object.is_object()) throw UpdateError("invalid type for a platform entry: expected an object");
  return {text_member(object, "url"), text_member(object, "signature")};
}

std::string key_list(const std::vector<std::string>& keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", \"" : "\"") + keys[i] + "\"";
  return out + "]";
}

}  // namespace

// Checks fixed positions up to the seconds, then walks the variable rest with `at`. "2024-02-29
// 08:05:09.50+00:00" comes out as "2024-02-29T08:05:09.50Z". Offsets other than zero are kept and
// not converted to UTC.
std::string normalize_rfc3339(std::string_view text) {
  const int year = digits(text, 0, 4, "year");
  expect(text, 4, "-", "'-' after the year");
  const int month = digits(text, 5, 2, "month");
  expect(text, 7, "-", "'-' after the month");
  const int day = digits(text, 8, 2, "day");
  expect(text, 10, "Tt ", "'T' between date and time");
  const int hour = digits(text, 11, 2, "hour");
  expect(text, 13, ":", "':' after the hour");
  const int minute = digits(text, 14, 2, "minute");
  expect(text, 16, ":", "':' after the minute");
  const int second = digits(text, 17, 2, "second");
  // The month is checked before the day, because days_in_month relies on it.
  check_range(month, 1, 12, "month");
  check_range(day, 1, days_in_month(year, month), "day");
  check_range(hour, 0, 23, "hour");
  check_range(minute, 0, 59, "minute");
  // 60 is allowed because RFC 3339 provides for leap seconds.
  check_range(second, 0, 60, "second");

  std::string out(text.substr(0, 19));
  out[10] = 'T';
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    const std::size_t end = text.find_first_not_of("0123456789", at + 1);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    // A dot with no digit after it: the first non-digit is then directly at at + 1. Otherwise the
    // digits are copied unchanged, however many there are.
    if (stop == at + 1) throw std::invalid_argument("invalid fraction of a second");
    out += text.substr(at, stop - at);
    at = stop;
  }
  // Also proves that `at` is inside the text, which the reads below depend on.
  expect(text, at, "Zz+-", "a UTC offset");
  if (text[at] == 'Z' || text[at] == 'z') {
    out += 'Z';
    ++at;
  } else {
    const int offset_hour = digits(text, at + 1, 2, "offset hour");
    expect(text, at + 3, ":", "':' in the offset");
    const int offset_minute = digits(text, at + 4, 2, "offset minute");
    check_range(offset_hour, 0, 23, "offset hour");
    check_range(offset_minute, 0, 59, "offset minute");
    // Both "+00:00" and "-00:00" become "Z". The digit checks above have already shown that all
    // six characters exist.
    out += offset_hour == 0 && offset_minute == 0 ? std::string("Z") : std::string(text.substr(at, 6));
    at += 6;
  }
  if (at != text.size()) throw std::invalid_argument("trailing characters");
  return out;
}

ReleaseManifest ReleaseManifest::parse(std::string_view body) {
  ReleaseManifest manifest;
  try {
    manifest.raw = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw UpdateError(e.what());
  }
  // A reference into the manifest, so raw must not be changed while the fields are read.
  const nlohmann::json& doc = manifest.raw;
  if (!doc.is_object()) throw UpdateError("invalid type: expected a release manifest object");

  manifest.version_text = text_member(doc, "version");
  try {
    manifest.version = parse_version(manifest.version_text);
  } catch (const std::invalid_argument& e) {
    throw UpdateError(std::string("invalid value for `version`: ") + e.what());
  }
  manifest.notes = optional_text(doc, "notes");
  if (const auto date = optional_text(doc, "pub_date")) {
    try {
      manifest.pub_date = normalize_rfc3339(*date);
    } catch (const std::invalid_argument& e) {
      throw UpdateError(std::string("invalid value for `pub_date`: ") + e.what());
    }
  }
  if (const auto it = doc.find("platforms"); it != doc.end() && !it->is_null()) {
    if (!it->is_object()) throw UpdateError("invalid type for `platforms`: expected an object");
    // Every entry is checked, not just the one for this platform, so one malformed entry rejects
    // the whole manifest.
    for (const auto& [key, entry] : it->items()) manifest.platforms.emplace(key, platform_entry(entry));
  } else {
    // Without `platforms`, url and signature are required at the top level, next to the version.
    manifest.single = platform_entry(doc);
  }
  return manifest;
}

PlatformEntry select_platform(const ReleaseManifest& manifest, const std::vector<std::string>& keys,
                              bool caller_target) {
  // A single entry applies to any platform, so the keys are not consulted.
  if (manifest.single) return *manifest.single;
  // The order of the keys is the order of preference; the first one present wins.
  for (const std::string& key : keys) {
    pel::context::log(LogLevel::Debug, "updater", "Searching for updater target '" + key + "' in release data");
    if (const auto it = manifest.platforms.find(key); it != manifest.platforms.end()) return it->second;
  }
  if (caller_target)
    throw UpdateError("the platform `" + keys.front() + "` was not found in the response `platforms` object");
  throw UpdateError("None of the fallback platforms `" + key_list(keys) +
                    "` were found in the response `platforms` object");
}

}  // namespace pel::updater

/*
 * Recognises a package by its leading bytes, whatever its name, and tells which forms can be
 * installed on this system. Windows forms are recognised too, but runs_here refuses them.
 */
#include "pel/updater/package_form.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace pel::updater {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  // The size test comes first, so short input is a plain mismatch and never read past its end.
  return bytes.size() >= at + prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool is_zip(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  for (const std::string_view marker : {"PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08"sv})
    if (starts_with(bytes, marker)) return true;
  // A spanned archive's marker before the first local header.
  return starts_with(bytes, "PK00PK\x03\x04"sv);
}

}  // namespace

PackageForm detect_package_form(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (bytes.size() < 2) return PackageForm::Unknown;
  if (starts_with(bytes, "MZ"sv)) return PackageForm::NsisExe;
  if (starts_with(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return PackageForm::Msi;
  if (is_zip(bytes)) return PackageForm::Zip;
  // The literal is split because a hex escape takes every hex digit that follows, and the E would
  // become part of it.
  if (starts_with(bytes, "\x7F" "ELF"sv)) return PackageForm::Elf;
  if (starts_with(bytes, "#!"sv)) return PackageForm::Script;
  // An ar archive alone is not enough: its first member, named right after the 8-byte magic, has
  // to be debian-binary.
  if (starts_with(bytes, "!<arch>\n"sv) && starts_with(bytes, "debian-binary"sv, 8)) return PackageForm::Deb;
  if (starts_with(bytes, "\xED\xAB\xEE\xDB"sv)) return PackageForm::Rpm;
  return PackageForm::Unknown;
}

// Zip is absent on purpose of the callers' logic: stage_installer lets it through itself and
// applies this test to what is inside.
bool runs_here(PackageForm form) {
  return form == PackageForm::Elf || form == PackageForm::Script || form == PackageForm::Deb ||
         form == PackageForm::Rpm;
}

}  // namespace pel::updater

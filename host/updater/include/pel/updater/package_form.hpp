#pragma once
// What an update package is, told from its first bytes.

#include <cstdint>
#include <span>

namespace pel::updater {

enum class PackageForm {
  Unknown,
  NsisExe,  // "MZ"
  Msi,      // compound file
  Zip,
  Elf,     // an executable, AppImages included
  Script,  // "#!", a self-extracting installer
  Deb,
  Rpm,
};

PackageForm detect_package_form(std::span<const std::uint8_t> bytes);

// Forms this Linux host can start (a zip is opened to find one of them);
// Windows installers are recognised but not run here.
bool runs_here(PackageForm form);

}  // namespace pel::updater

#pragma once
// Starting a downloaded package: its temporary folder, the installer's
// arguments and the process start.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pel/updater/package_form.hpp"
#include "pel/updater/settings.hpp"

namespace pel::updater {

// Arguments of an executable installer: "/S" (quiet) or "/P" (passive), then
// "/UPDATE"; with a restart "/R" (not in basic-interface mode), "/ARGS" and the
// program's current arguments; then the configured extra arguments.
std::vector<std::string> installer_arguments(InstallMode mode, bool restart,
                                             const std::vector<std::string>& current_args,
                                             const std::vector<std::string>& extra_args);

// A zip entry's name as a path inside its folder; throws UpdateError for a
// name that would land outside it (absolute, or climbing with "..").
std::filesystem::path entry_path_inside(const std::string& entry_name);

// A new folder "<product>-<version>-updater-XXXXXX" in the system's temporary
// folder. Throws UpdateError "failed to create temporary directory".
std::filesystem::path make_update_folder(const std::string& product, const std::string& version);

struct StagedInstaller {
  std::filesystem::path file;
  PackageForm form = PackageForm::Unknown;
};

// Writes the package into a new update folder as
// "<product>-<version>-installer<ext>"; a zip is extracted there instead and
// its first entry named as an installer (.AppImage, .deb, .rpm, .sh, .run) is
// taken. Throws "invalid updater binary format" when there is nothing this
// system can start.
StagedInstaller stage_installer(std::span<const std::uint8_t> package, const std::string& product,
                                const std::string& version);

struct Launch {
  std::string program;
  std::vector<std::string> args;
};

// An executable or script runs itself with `installer_args`; a distribution
// package goes to the desktop's default handler (`opener`: "xdg-open" or "gio").
Launch plan_launch(const StagedInstaller& staged, const std::vector<std::string>& installer_args,
                   const std::string& opener);

// The desktop's default handler found on PATH, "xdg-open" before "gio"; empty
// when neither is there.
std::string find_default_opener();

// Starts the program in a session of its own without waiting for it. Throws
// UpdateError when it cannot be started.
void start_process(const Launch& launch);

}  // namespace pel::updater

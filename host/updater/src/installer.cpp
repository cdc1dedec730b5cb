/*
 * Turns the bytes of an update package into a file on disk and then into a started installer
 * process. stage_installer recognises the form from the leading bytes, writes the package, or the
 * extracted entries of a zip, into a fresh temporary folder, and answers the file together with
 * its form. plan_launch makes a command line from that, either the file itself or a desktop opener
 * given the file, and start_process spawns it without waiting for it to end. The calls have to
 * come in that order, because each one consumes the result of the one before.
 */
#include "pel/updater/installer.hpp"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include <zip.h>

#include "pel/context/log.hpp"
#include "pel/updater/error.hpp"

// POSIX leaves this declaration to the program. start_process passes it on, so the installer
// inherits the host's environment.
extern char** environ;

namespace pel::updater {
namespace fs = std::filesystem;
namespace {

constexpr const char* kInvalidFormat = "invalid updater binary format";

using ZipArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipFile = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 0x7F become where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool named_as_installer(const fs::path& path) {
  // Lowercasing first lets a name such as Tool.AppImage match. The result of extension() includes
  // the dot.
  const std::string ext = lower(path.extension().string());
  return ext == ".appimage" || ext == ".deb" || ext == ".rpm" || ext == ".sh" || ext == ".run";
}

std::string extension_for(PackageForm form) {
  switch (form) {
    case PackageForm::Script: return ".sh";
    case PackageForm::Deb: return ".deb";
    case PackageForm::Rpm: return ".rpm";
    default: return "";
  }
}

void write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at that point, as on a full disk, is
  // still caught by the check below.
  out.close();
  if (!out) throw UpdateError("failed to write " + path.string() + ": " + std::strerror(errno));
}

std::vector<std::uint8_t> read_entry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
  ZipFile file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) throw UpdateError(zip_strerror(archive));
  std::vector<std::uint8_t> bytes(size);
  // An empty entry needs no read. For the others a short read counts as a failure too, so a
  // truncated entry is never staged.
  if (size > 0 && zip_fread(file.get(), bytes.data(), size) != static_cast<zip_int64_t>(size))
    throw UpdateError(zip_file_strerror(file.get()));
  return bytes;
}

ZipArchive open_zip(std::span<const std::uint8_t> package) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 keeps libzip from freeing the buffer, and libzip does not copy it either, so the package
  // bytes must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // A successful open hands the source over to the archive. After a failed one it still belongs
    // to this function.
    if (source) zip_source_free(source);
    // Copied into a string first, because zip_error_fini may release the text.
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw UpdateError(text);
  }
  zip_error_fini(&error);
  return ZipArchive(archive, zip_discard);
}

// Extracts every entry under `folder`; answers the first entry named as an installer.
std::optional<fs::path> extract_zip(std::span<const std::uint8_t> package, const fs::path& folder) {
  const ZipArchive archive = open_zip(package);
  std::optional<fs::path> installer;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) throw UpdateError(zip_strerror(archive.get()));
    const std::string name = stat.name;
    // Checked before anything is created for the entry. A throw here leaves earlier entries on
    // disk, and stage_installer removes them with the folder.
    const fs::path target = folder / entry_path_inside(name);
    if (name.ends_with('/')) {
      fs::create_directories(target);
      continue;
    }
    // An archive may list a file without an entry for its directory, so the parent is created here
    // as well.
    fs::create_directories(target.parent_path());
    write_file(target, read_entry(archive.get(), i, stat.size));
    if (!installer && named_as_installer(target)) installer = target;
  }
  return installer;
}

// Executables and scripts are started directly, whatever mode the archive gave them.
void make_runnable(const StagedInstaller& staged) {
  if (staged.form == PackageForm::Elf || staged.form == PackageForm::Script)
    fs::permissions(staged.file, fs::perms::owner_all, fs::perm_options::add);
}

std::vector<std::uint8_t> file_head(const fs::path& path) {
  // The longest test in detect_package_form is the one for Deb, which looks at 8 + 13 = 21 bytes,
  // so 32 are enough. A shorter file gives a shorter head.
  std::vector<std::uint8_t> head(32);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& arg : args) out += (out.empty() ? "" : " ") + arg;
  return out;
}

StagedInstaller stage_from_zip(std::span<const std::uint8_t> package, const fs::path& folder) {
  const auto installer = extract_zip(package, folder);
  if (!installer) throw UpdateError(kInvalidFormat);
  // The extension only picked the candidate; its content decides the form. A zip named update.deb
  // inside the package is detected as Zip, which runs_here refuses, so archives are not unpacked
  // recursively.
  const PackageForm form = detect_package_form(file_head(*installer));
  if (!runs_here(form)) throw UpdateError(kInvalidFormat);
  const StagedInstaller staged{*installer, form};
  make_runnable(staged);
  return staged;
}

}  // namespace

// The order is fixed: mode switch, /UPDATE, restart switches, the host's own arguments, then the
// configured extras. Passive with restart, current {"--tray"} and extra {"/X"} gives /P /UPDATE /R
// /ARGS --tray /X. Without restart the current arguments are left out.
std::vector<std::string> installer_arguments(InstallMode mode, bool restart,
                                             const std::vector<std::string>& current_args,
                                             const std::vector<std::string>& extra_args) {
  std::vector<std::string> args;
  if (mode == InstallMode::Quiet) args.emplace_back("/S");
  if (mode == InstallMode::Passive) args.emplace_back("/P");
  args.emplace_back("/UPDATE");
  if (restart) {
    if (mode != InstallMode::BasicUi) args.emplace_back("/R");
    args.emplace_back("/ARGS");
    args.insert(args.end(), current_args.begin(), current_args.end());
  }
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return args;
}

fs::path entry_path_inside(const std::string& entry_name) {
  // Normalising moves any ".." that is left to the front, so testing the first component is
  // enough: "a/../b" becomes "b" and passes, while "a/../../b" becomes "../b" and is refused.
  const fs::path path = fs::path(entry_name).lexically_normal();
  const bool climbs = !path.empty() && *path.begin() == "..";
  if (entry_name.empty() || path.is_absolute() || path.has_root_name() || climbs)
    throw UpdateError("the update archive entry " + entry_name + " would land outside its folder");
  return path;
}

fs::path make_update_folder(const std::string& product, const std::string& version) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  std::string pattern = (base / (product + "-" + version + "-updater-XXXXXX")).string();
  // mkdtemp replaces the six X in place and creates the folder for this user alone, so pattern
  // holds the real path afterwards. With ec set it is not called at all.
  if (ec || !mkdtemp(pattern.data())) throw UpdateError("failed to create temporary directory");
  return pattern;
}

StagedInstaller stage_installer(std::span<const std::uint8_t> package, const std::string& product,
                                const std::string& version) {
  const PackageForm form = detect_package_form(package);
  // Refused before the folder exists, so an unusable package leaves nothing on disk. A zip passes
  // here and is judged by its contents later.
  if (form != PackageForm::Zip && !runs_here(form)) throw UpdateError(kInvalidFormat);
  const fs::path folder = make_update_folder(product, version);
  try {
    if (form == PackageForm::Zip) return stage_from_zip(package, folder);
    const fs::path file = folder / (product + "-" + version + "-installer" + extension_for(form));
    write_file(file, package);
    const StagedInstaller staged{file, form};
    make_runnable(staged);
    return staged;
  } catch (...) {
    // A failed clean-up must not replace the error that led here. On success the folder stays,
    // since the installer is started from it.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
}

Launch plan_launch(const StagedInstaller& staged, const std::vector<std::string>& installer_args,
                   const std::string& opener) {
  const std::string file = staged.file.string();
  // Only these two forms receive installer_args. For Deb and Rpm the opener gets just the file,
  // and the arguments are dropped.
  if (staged.form == PackageForm::Elf || staged.form == PackageForm::Script)
    return {file, installer_args};
  if (opener.empty()) throw UpdateError("no application is associated with the installer");
  // gio is a multi-purpose tool and needs its open subcommand, while xdg-open takes the file
  // directly.
  if (opener == "gio") return {opener, {"open", file}};
  return {opener, {file}};
}

std::string find_default_opener() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  // The name is the outer loop, so xdg-open in the last PATH directory still wins over gio in the
  // first.
  for (const char* name : {"xdg-open", "gio"}) {
    for (std::size_t start = 0; start <= dirs.size();) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string_view::npos) end = dirs.size();
      const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
      // An empty PATH element leaves candidate without a parent path and is skipped. The bare name
      // is enough as the answer, because posix_spawnp searches PATH again.
      if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return name;
      start = end + 1;
    }
  }
  return "";
}

void start_process(const Launch& launch) {
  pel::context::log(pel::context::LogLevel::Debug, "updater",
                    "Executing updater " + launch.program + " with parameters: " + joined(launch.args));
  // The pointers borrow from launch, which outlives the spawn call. argv[0] is the program by
  // convention, and the null pointer ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own session, so the installer outlives the host that ends now.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // The spawn functions return the error number instead of setting errno, so the checks below use
  // the result itself.
  const int error = posix_spawnp(&pid, launch.program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error == ENOMEM || error == EAGAIN) throw UpdateError("the system is out of memory or resources");
  if (error != 0) throw UpdateError(std::strerror(error));
}

}  // namespace pel::updater

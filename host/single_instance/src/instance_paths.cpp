/*
 * Works out the lock and socket paths that all starts with the same identifier must agree on. The
 * identifier is checked first, since it becomes part of file names; then a folder is picked, and
 * both paths are built in it. The short overload reads the environment and passes it to the full
 * one.
 */
#include "instance_paths.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace pel::single_instance {
namespace {

void check_identifier(const std::string& identifier) {
  // The explicit length 2 keeps the NUL among the characters searched for; a plain literal would
  // end before it.
  if (identifier.empty() || identifier.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    throw std::invalid_argument("unusable application identifier \"" + identifier + "\"");
  }
}

// Anyone may create names in the temporary folder, so the folder is only
// trusted when it is a real folder of this user closed to everyone else.
std::filesystem::path private_folder(const std::filesystem::path& tmp_dir,
                                     const std::string& identifier) {
  const auto folder = tmp_dir / (identifier + "-" + std::to_string(geteuid()));
  // An existing folder is no error here, because the checks below judge old and new folders alike.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), "cannot create " + folder.string());
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a suitable folder still fails the
  // directory test.
  if (lstat(folder.c_str(), &info) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot inspect " + folder.string());
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
    throw std::runtime_error(folder.string() + " is not a private folder of this user");
  }
  return folder;
}

}  // namespace

InstancePaths instance_paths(const std::string& identifier,
                             const std::optional<std::string>& runtime_dir,
                             const std::filesystem::path& tmp_dir) {
  check_identifier(identifier);
  // A relative path would lead starts from different working directories to different locks.
  const bool usable_runtime_dir = runtime_dir && !runtime_dir->empty() && runtime_dir->front() == '/';
  const std::filesystem::path folder =
      usable_runtime_dir ? std::filesystem::path(*runtime_dir) : private_folder(tmp_dir, identifier);
  return {folder / (identifier + "-sim"), folder / (identifier + "-siw")};
}

InstancePaths instance_paths(const std::string& identifier) {
  const char* runtime_dir = g_getenv("XDG_RUNTIME_DIR");
  return instance_paths(identifier,
                        runtime_dir ? std::optional<std::string>(runtime_dir) : std::nullopt,
                        g_get_tmp_dir());
}

}  // namespace pel::single_instance

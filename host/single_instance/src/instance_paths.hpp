#pragma once
// Where the single-instance objects of an application live: the user's
// runtime folder, or a private folder of this user in the temporary folder
// when the session has none.

#include <filesystem>
#include <optional>
#include <string>

namespace pel::single_instance {

struct InstancePaths {
  std::filesystem::path lock;    // identifier + "-sim", held with flock
  std::filesystem::path socket;  // identifier + "-siw", where the primary listens
};

// Uses `runtime_dir` when it is an absolute path; otherwise the folder
// "<identifier>-<uid>" in `tmp_dir`, created with mode 0700 and refused when
// it is not a folder that only this user may enter. Throws
// std::invalid_argument for an identifier that is no plain file name and
// std::runtime_error when the folder cannot be used.
InstancePaths instance_paths(const std::string& identifier,
                             const std::optional<std::string>& runtime_dir,
                             const std::filesystem::path& tmp_dir);

// The same from XDG_RUNTIME_DIR and the system's temporary folder.
InstancePaths instance_paths(const std::string& identifier);

}  // namespace pel::single_instance

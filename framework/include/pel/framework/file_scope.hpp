#pragma once
// The file paths that file commands may touch: only those the user chose in
// a save dialog during this process.

#include <filesystem>
#include <mutex>
#include <set>

namespace pel::fw {

class FileScope {
 public:
  void allow(const std::filesystem::path& path);
  bool allows(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> allowed_;
};

}  // namespace pel::fw

/*
 * Keeps a locked set of granted paths, brought to one absolute form both when granted and when
 * asked, so "/a/./b" matches a grant of "/a/b".
 */
#include "pel/framework/file_scope.hpp"

namespace pel::fw {
namespace {

std::filesystem::path normal(const std::filesystem::path& path) {
  return std::filesystem::absolute(path).lexically_normal();
}

}  // namespace

void FileScope::allow(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  allowed_.insert(normal(path));
}

bool FileScope::allows(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  return allowed_.contains(normal(path));
}

}  // namespace pel::fw

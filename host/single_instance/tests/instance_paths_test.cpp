/*
 * Checks which folder is chosen for the lock and socket, and when the fallback folder or the
 * identifier is refused. Each test passes its runtime folder and temporary folder explicitly, so
 * the session's own environment plays no part.
 */
#include "instance_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pel::single_instance {
namespace {

namespace fs = std::filesystem;

class InstancePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/pel-si-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp_ = pattern;
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Repeats the naming rule of the code under test: identifier, dash, effective user id.
  fs::path private_folder() const { return tmp_ / ("org.example.app-" + std::to_string(geteuid())); }

  fs::path tmp_;
};

TEST_F(InstancePathsTest, RuntimeFolderHoldsLockAndSocket) {
  const auto paths = instance_paths("org.example.app", "/run/user/7", tmp_);
  EXPECT_EQ(paths.lock, "/run/user/7/org.example.app-sim");
  EXPECT_EQ(paths.socket, "/run/user/7/org.example.app-siw");
  // A usable runtime folder must not leave a fallback folder behind.
  EXPECT_TRUE(fs::is_empty(tmp_));
}

TEST_F(InstancePathsTest, WithoutAnAbsoluteRuntimeFolderAPrivateFolderIsMade) {
  for (const auto& runtime_dir : {std::optional<std::string>(), std::optional<std::string>(""),
                                  std::optional<std::string>("run/user/7")}) {
    // The first pass creates the folder; the later two find it there and must accept it.
    const auto paths = instance_paths("org.example.app", runtime_dir, tmp_);
    EXPECT_EQ(paths.lock, private_folder() / "org.example.app-sim");
    EXPECT_EQ(paths.socket, private_folder() / "org.example.app-siw");
    struct stat info {};
    ASSERT_EQ(lstat(private_folder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

TEST_F(InstancePathsTest, FallbackFolderOpenToOthersOrALinkIsRefused) {
  fs::create_directory(private_folder());
  // This is mode 0750, and the group bits alone (0750 & 077 = 050) must be enough for a refusal.
  fs::permissions(private_folder(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec);
  EXPECT_THROW(instance_paths("org.example.app", std::nullopt, tmp_), std::runtime_error);

  fs::remove(private_folder());
  const fs::path elsewhere = tmp_ / "elsewhere";
  fs::create_directory(elsewhere);
  // The link's target is a folder that would pass by itself, so the refusal can come only from the
  // link.
  fs::permissions(elsewhere, fs::perms::owner_all);
  fs::create_directory_symlink(elsewhere, private_folder());
  EXPECT_THROW(instance_paths("org.example.app", std::nullopt, tmp_), std::runtime_error);
}

TEST_F(InstancePathsTest, IdentifierMustBeAPlainName) {
  // The runtime folder is usable in both calls, which leaves the identifier as the reason to
  // throw.
  EXPECT_THROW(instance_paths("", "/run/user/7", tmp_), std::invalid_argument);
  EXPECT_THROW(instance_paths("../org.example.app", "/run/user/7", tmp_), std::invalid_argument);
}

}  // namespace
}  // namespace pel::single_instance

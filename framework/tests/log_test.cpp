/*
 * Checks the text of a log line, the level names, the log file's name and the size limit of
 * RotatingLogFile. The file tests work in a directory of their own and prepare an old file with
 * write_existing() before opening the log. They read the file while the log is still open, so each
 * append must have reached it by the time the call returns.
 */
#include "pel/framework/log.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace pel::fw {
namespace {

using std::chrono::sys_days;
using namespace std::chrono;

TEST(LogLine, FormatsUtcStampLevelOriginAndMessage) {
  const auto when = sys_days{year{2025} / May / 3} + hours{14} + minutes{5} + seconds{9};
  EXPECT_EQ(format_log_line(when, LogLevel::Info, "origin", "hello"),
            "[2025-05-03][14:05:09][INFO][origin] hello\n");
  // The 999 milliseconds are cut off, not rounded up to the next second, and an empty message
  // still leaves the space after the origin.
  const auto midnight = sys_days{year{2001} / January / 2} + milliseconds{999};
  EXPECT_EQ(format_log_line(midnight, LogLevel::Trace, "a::b", ""),
            "[2001-01-02][00:00:00][TRACE][a::b] \n");
}

TEST(LogLine, LevelNames) {
  EXPECT_EQ(log_level_name(LogLevel::Error), "ERROR");
  EXPECT_EQ(log_level_name(LogLevel::Warn), "WARN");
  EXPECT_EQ(log_level_name(LogLevel::Info), "INFO");
  EXPECT_EQ(log_level_name(LogLevel::Debug), "DEBUG");
  EXPECT_EQ(log_level_name(LogLevel::Trace), "TRACE");
}

// In "pel.main.app" the part after the last dot is replaced, and in "name." that part is empty.
// The dot that starts ".hidden" does not count, so the ending is appended.
TEST(LogFileName, ReplacesTheLastInnerDotOrAppends) {
  const std::pair<const char*, const char*> cases[] = {
      {"Boulemark", "Boulemark.log"},
      {"pel.main.app", "pel.main.log"},
      {".hidden", ".hidden.log"},
      {"name.", "name.log"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(log_file_name(name), expected) << name;
}

class RotatingLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pel-log-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = dir_ / "Boulemark.log";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // log opens the file.
  void write_existing(std::size_t bytes) { std::ofstream(path_) << std::string(bytes, 'x'); }
  std::string contents() const {
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
  std::filesystem::path path_;
};

TEST_F(RotatingLogFileTest, FileAtTheLimitIsReplacedAtOpen) {
  // Exactly the limit is already too large at opening; the next test keeps a file one byte
  // smaller.
  write_existing(40000);
  RotatingLogFile file(path_, 40000);
  EXPECT_EQ(std::filesystem::file_size(path_), 0u);
  file.append("first\n");
  EXPECT_EQ(contents(), "first\n");
}

TEST_F(RotatingLogFileTest, FileBelowTheLimitIsKeptAndAppended) {
  write_existing(39999);
  RotatingLogFile file(path_, 40000);
  file.append("y");
  // 39999 + 1 = 40000, so a record may fill the file exactly to the limit.
  EXPECT_EQ(std::filesystem::file_size(path_), 40000u);
  // One more byte would pass the limit: the file starts anew with the record.
  file.append("z\n");
  EXPECT_EQ(contents(), "z\n");
}

TEST_F(RotatingLogFileTest, RecordLargerThanTheLimitStillLandsInAnEmptyFile) {
  RotatingLogFile file(path_, 10);
  // The record has 17 bytes against a limit of 10 and is written whole, neither split nor dropped.
  file.append("0123456789abcdef\n");
  EXPECT_EQ(contents(), "0123456789abcdef\n");
  file.append("next\n");
  EXPECT_EQ(contents(), "next\n");
}

}  // namespace
}  // namespace pel::fw

#pragma once
// Host logging: records from the framework and its components go to the
// sinks that the log component installs; before that they reach no log.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pel::fw {

enum class LogLevel { Error, Warn, Info, Debug, Trace };

std::string_view log_level_name(LogLevel level);

// "[2025-05-03][14:05:09][INFO][origin] message\n", time stamp in UTC.
std::string format_log_line(std::chrono::system_clock::time_point when, LogLevel level,
                            std::string_view origin, std::string_view message);

// Writes one record to every installed sink whose level admits it.
void log(LogLevel level, std::string_view origin, std::string_view message);

using LogSink = std::function<void(LogLevel, std::string_view line)>;

// Installs a sink for the rest of the process; lines are already formatted.
void add_log_sink(LogLevel max_level, LogSink sink);

// A log file that never grows past `limit` bytes: a file that already holds
// `limit` bytes or more when opened is replaced, and a record that would push a
// non-empty file past the limit starts a new, empty file first.
class RotatingLogFile {
 public:
  RotatingLogFile(std::filesystem::path path, std::uintmax_t limit);
  ~RotatingLogFile();
  RotatingLogFile(const RotatingLogFile&) = delete;
  RotatingLogFile& operator=(const RotatingLogFile&) = delete;

  void append(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  void reopen_empty();

  std::filesystem::path path_;
  std::uintmax_t limit_;
  std::uintmax_t size_ = 0;
  std::FILE* file_ = nullptr;
};

// The log file's name from the package name: a last dot that is not the
// first character and what follows it become ".log", else ".log" is appended.
std::string log_file_name(std::string_view package_name);

}  // namespace pel::fw

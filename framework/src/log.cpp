/*
 * Formats log messages and hands them to the registered sinks, and provides a log file that starts
 * again empty when it reaches its limit. One mutex is held while the sinks run, so lines reach
 * them one at a time; a sink must not call log() or add_log_sink() itself, or it would lock the
 * mutex twice.
 */
#include "pel/framework/log.hpp"

#include <ctime>
#include <mutex>
#include <system_error>
#include <vector>

namespace pel::fw {
namespace {

struct InstalledSink {
  LogLevel max_level;
  LogSink sink;
};

// Built on first use, like the list below, so static initialisers elsewhere can already log.
std::mutex& sinks_mutex() {
  static std::mutex m;
  return m;
}

std::vector<InstalledSink>& sinks() {
  static std::vector<InstalledSink> s;
  return s;
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Trace: return "TRACE";
  }
  // Reached only by a value outside the enumerators.
  return "TRACE";
}

// Times are UTC: the epoch at Info from "app" gives "[1970-01-01][00:00:00][INFO][app] hi".
// tm_year counts from 1900 and tm_mon from 0, hence the additions.
std::string format_log_line(std::chrono::system_clock::time_point when, LogLevel level,
                            std::string_view origin, std::string_view message) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d]", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::string line = stamp;
  line += '[';
  line += log_level_name(level);
  line += "][";
  line += origin;
  line += "] ";
  line += message;
  line += '\n';
  return line;
}

void add_log_sink(LogLevel max_level, LogSink sink) {
  std::lock_guard lock(sinks_mutex());
  sinks().push_back({max_level, std::move(sink)});
}

void log(LogLevel level, std::string_view origin, std::string_view message) {
  std::lock_guard lock(sinks_mutex());
  // Saves the formatting when nobody listens.
  if (sinks().empty()) return;
  const std::string line = format_log_line(std::chrono::system_clock::now(), level, origin, message);
  for (const auto& s : sinks()) {
    if (level <= s.max_level) s.sink(level, line);
  }
}

RotatingLogFile::RotatingLogFile(std::filesystem::path path, std::uintmax_t limit)
    : path_(std::move(path)), limit_(limit) {
  std::error_code ec;
  const auto existing = std::filesystem::file_size(path_, ec);
  // A file already at its limit starts empty; a smaller one is continued. A missing file sets `ec`
  // and counts as size 0.
  if (!ec && existing >= limit_) {
    reopen_empty();
    return;
  }
  file_ = std::fopen(path_.c_str(), "ab");
  size_ = ec ? 0 : existing;
}

RotatingLogFile::~RotatingLogFile() {
  if (file_) std::fclose(file_);
}

// The old content is dropped, with no copy kept.
void RotatingLogFile::reopen_empty() {
  if (file_) std::fclose(file_);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  file_ = std::fopen(path_.c_str(), "wb");
  size_ = 0;
}

void RotatingLogFile::append(std::string_view line) {
  // With a limit of 100 and 90 bytes written, a line of 20 starts a new file. An empty file takes
  // even a line longer than the limit, whole.
  if (size_ > 0 && size_ + line.size() > limit_) reopen_empty();
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed per line, so the last lines survive a crash of the process.
  std::fflush(file_);
  size_ += line.size();
}

std::string log_file_name(std::string_view package_name) {
  const auto dot = package_name.rfind('.');
  // Only the last extension goes: "a.b.c" gives "a.b.log". A leading dot is kept, so ".x" gives
  // ".x.log".
  if (dot != std::string_view::npos && dot > 0) {
    return std::string(package_name.substr(0, dot)) + ".log";
  }
  return std::string(package_name) + ".log";
}

}  // namespace pel::fw

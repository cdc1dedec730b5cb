/*
 * Sends log records to one process-wide sink that can be replaced at run time, and to stderr when
 * none is set. The mutex guards only the shared pointer, not the call made through it.
 */
#include "pel/context/log.hpp"

#include <iostream>
#include <memory>
#include <mutex>

namespace pel::context {
namespace {

std::mutex sinkMutex;
std::shared_ptr<const LogSink> currentSink;

void stderr_sink(LogLevel level, std::string_view origin, std::string_view message) {
  // Without a sink, levels other than Error and Warn are dropped.
  if (level != LogLevel::Error && level != LogLevel::Warn) return;
  std::cerr << (level == LogLevel::Error ? "[ERROR][" : "[WARN][") << origin << "] " << message
            << '\n';
}

}  // namespace

void set_log_sink(LogSink sink) {
  // An empty sink is stored as null, which brings the stderr fallback back.
  auto next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sinkMutex);
  currentSink = std::move(next);
}

void log(LogLevel level, std::string_view origin, std::string_view message) {
  std::shared_ptr<const LogSink> sink;
  {
    // The copy keeps the sink alive through the call even if another thread replaces it, and
    // calling it unlocked lets a sink log or swap sinks itself without deadlocking.
    std::lock_guard lock(sinkMutex);
    sink = currentSink;
  }
  if (sink)
    (*sink)(level, origin, message);
  else
    stderr_sink(level, origin, message);
}

}  // namespace pel::context

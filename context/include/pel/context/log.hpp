#pragma once

#include <functional>
#include <string_view>

namespace pel::context {

enum class LogLevel { Error, Warn, Info, Debug, Trace };

// Receives the records of the context (asset fallbacks, icon warning). The host
// installs its log component here; until then warnings and errors go to stderr.
using LogSink = std::function<void(LogLevel level, std::string_view origin, std::string_view message)>;

void set_log_sink(LogSink sink);
void log(LogLevel level, std::string_view origin, std::string_view message);

}  // namespace pel::context

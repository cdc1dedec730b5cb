#pragma once
// The standard log component: writes the framework's records to standard
// output and to a size-limited file in the per-user log folder.

#include <cstdint>

#include "pel/framework/component.hpp"
#include "pel/framework/log.hpp"

namespace pel::fw {

struct LogSettings {
  LogLevel level = LogLevel::Trace;
  bool to_stdout = true;
  // <data folder>/logs/<package name>.log
  bool to_log_dir = true;
  std::uintmax_t max_file_size = 40000;
};

Component make_log_component(LogSettings settings = {});

}  // namespace pel::fw

/*
 * Builds a component whose setup adds up to two log sinks at the configured level: one writes to
 * standard output, the other appends to a size-limited file under the app's data directory.
 */
#include "pel/framework/log_component.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

#include "pel/framework/app.hpp"

namespace pel::fw {

Component make_log_component(LogSettings settings) {
  Component c;
  c.name = "log";
  c.setup = [settings](App& app) {
    if (settings.to_stdout) {
      add_log_sink(settings.level, [](LogLevel, std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
      });
    }
    if (settings.to_log_dir) {
      const auto dir = app.data_dir() / "logs";
      std::error_code ec;
      // With an error code, a failure to create the directory does not throw, and setup goes on to
      // the file.
      std::filesystem::create_directories(dir, ec);
      auto file = std::make_shared<RotatingLogFile>(dir / log_file_name(app.config().product_name),
                                                    settings.max_file_size);
      // Sinks are called under the logger's lock, so the file needs none.
      add_log_sink(settings.level, [file](LogLevel, std::string_view line) { file->append(line); });
    }
  };
  return c;
}

}  // namespace pel::fw

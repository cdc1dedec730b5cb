#pragma once
// How file commands read their path and write options.

#include <filesystem>
#include <optional>
#include <string>

#include "pel/framework/app.hpp"

namespace pel::fw {

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  std::optional<unsigned> mode;
  std::optional<std::string> base_dir;
};

// The percent-encoded `path` header as a path: a URL with a scheme of two or
// more letters must be a file URL; ".." anywhere is refused.
std::filesystem::path path_from_header(const std::string& encoded);

// The `options` header; text that is not JSON of the write options (the web
// application sends "undefined") means no options.
WriteOptions read_write_options(const std::string& text);

// The folder a `baseDir` name stands for.
std::filesystem::path base_dir_path(const std::string& name, const App& app);

}  // namespace pel::fw

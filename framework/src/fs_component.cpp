// File commands: `write_file`, limited to the paths the save dialog granted.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fs_paths.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::fw {
namespace {

// Accepts the raw body or a JSON array of byte values: [72, 105] gives "Hi". An empty array is
// valid and gives no bytes; any other shape is an error.
std::vector<std::uint8_t> body_bytes(const Invocation& call) {
  if (call.body) return *call.body;
  if (call.args.is_array()) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(call.args.size());
    for (const auto& v : call.args) {
      // Tested at full width before narrowing, or 256 would be written as 0.
      if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 255) {
        throw CommandError("unexpected invoke body");
      }
      bytes.push_back(static_cast<std::uint8_t>(v.get<int>()));
    }
    return bytes;
  }
  throw CommandError("unexpected invoke body");
}

// A missing header reads as empty text, which read_write_options takes as no options.
std::string header(const Invocation& call, const std::string& name) {
  auto it = call.headers.find(name);
  return it == call.headers.end() ? std::string() : it->second;
}

int open_flags(const WriteOptions& options) {
  // A link swapped in at a granted path would lead the write outside it.
  int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
  // create_new outranks create: with O_EXCL the open fails if the path already exists.
  if (options.create_new) {
    flags |= O_CREAT | O_EXCL;
  } else if (options.create) {
    flags |= O_CREAT;
  }
  flags |= options.append ? O_APPEND : O_TRUNC;
  return flags;
}

// write() may take fewer bytes than offered, so the loop goes on from `done`. On failure this
// closes `fd` before throwing; on success the caller closes it.
void write_all(int fd, const std::vector<std::uint8_t>& bytes, const std::string& shown) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Copied before close(), which may change errno.
      const std::string error = std::strerror(errno);
      ::close(fd);
      throw CommandError("failed to write bytes to file at path: " + shown + " with error: " + error);
    }
    done += static_cast<std::size_t>(n);
  }
}

CommandResult write_file(const Invocation& call, const FileScope& scope, const App& app) {
  const std::vector<std::uint8_t> bytes = body_bytes(call);
  if (!call.headers.contains("path")) throw CommandError("missing file path");
  std::filesystem::path path = path_from_header(header(call, "path"));
  const WriteOptions options = read_write_options(header(call, "options"));
  if (options.base_dir) path = base_dir_path(*options.base_dir, app) / path;
  // Normalised after joining the base folder, so the path checked is the very one that is opened.
  path = std::filesystem::absolute(path).lexically_normal();
  const std::string shown = path.string();
  if (!scope.allows(path)) throw CommandError("forbidden path: " + shown);

  // The mode counts only when the file is created, and the process's umask still reduces it.
  const int fd = ::open(path.c_str(), open_flags(options), options.mode.value_or(0666));
  // O_NOFOLLOW reports a link as the last component this way.
  if (fd < 0 && errno == ELOOP) throw CommandError("forbidden path: " + shown);
  if (fd < 0) {
    throw CommandError("failed to open file at path: " + shown + " with error: " + std::strerror(errno));
  }
  write_all(fd, bytes, shown);
  ::close(fd);
  return CommandResult::success();
}

}  // namespace

Component make_fs_component(std::shared_ptr<FileScope> scope) {
  Component c;
  c.name = "fs";
  // The handler shares ownership, so the scope lives as long as the command.
  c.commands["write_file"] = [scope](App& app, const Invocation& call) {
    return write_file(call, *scope, app);
  };
  return c;
}

}  // namespace pel::fw

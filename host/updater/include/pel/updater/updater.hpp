#pragma once
// The self-update operations the host commands run: check, download, install.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pel/updater/http.hpp"
#include "pel/updater/platform.hpp"
#include "pel/updater/settings.hpp"
#include "pel/updater/version.hpp"

namespace pel::updater {

// A newer release found by a check; immutable once made.
struct Update {
  std::string current_version;
  std::string version;  // the manifest's text
  std::optional<std::string> date;
  std::optional<std::string> body;
  nlohmann::json raw_json;
  std::string download_url;
  std::string signature;
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<std::string> proxy;
};

struct CheckOptions {
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<std::string> proxy;
  // Replaces the automatic platform keys.
  std::optional<std::string> target;
};

struct DownloadOptions {
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
};

struct DownloadEvent {
  enum class Kind { Started, Progress, Finished };
  Kind kind = Kind::Started;
  std::optional<std::uint64_t> content_length;  // Started
  std::size_t chunk_length = 0;                 // Progress

  static DownloadEvent started(std::optional<std::uint64_t> length) { return {Kind::Started, length, 0}; }
  static DownloadEvent progress(std::size_t length) { return {Kind::Progress, std::nullopt, length}; }
  static DownloadEvent finished() { return {Kind::Finished, std::nullopt, 0}; }
};

using ProgressCallback = std::function<void(const DownloadEvent&)>;

// What the updater needs of the running program.
struct UpdaterEnvironment {
  SemVer current_version;
  std::string product_name;
  Target target = build_target();
  // Passed to the installer when a restart after installing is asked for.
  std::vector<std::string> current_args;
  // The host ends the process with this code once an installer has started.
  std::function<void(int code)> request_exit;
};

class Updater {
 public:
  Updater(UpdaterSettings settings, UpdaterEnvironment environment);

  // The newer release, or nothing. Throws UpdateError.
  std::optional<Update> check(const CheckOptions& options) const;
  // The package bytes, verified. Throws UpdateError.
  std::vector<std::uint8_t> download(const Update& update, const DownloadOptions& options,
                                     const ProgressCallback& on_event) const;
  // Verifies again, starts the installer, then requests exit code 0. Throws
  // UpdateError and leaves the program running when anything fails.
  void install(const Update& update, std::span<const std::uint8_t> package, bool restart) const;
  void download_and_install(const Update& update, const DownloadOptions& options,
                            const ProgressCallback& on_event, bool restart) const;

 private:
  bool is_newer(const SemVer& version) const;
  void verify(const Update& update, std::span<const std::uint8_t> package) const;

  UpdaterSettings settings_;
  UpdaterEnvironment env_;
};

}  // namespace pel::updater

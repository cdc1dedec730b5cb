#pragma once
// The `updater` section of the application configuration.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pel::updater {

enum class InstallMode { BasicUi, Quiet, Passive };

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  // Base64 of a two-line minisign public-key file.
  std::string pubkey;
  InstallMode install_mode = InstallMode::Passive;
  std::vector<std::string> installer_args;
  bool dangerous_insecure_transport_protocol = false;
  bool dangerous_accept_invalid_certs = false;
  bool dangerous_accept_invalid_hostnames = false;
  bool require_signed_version = false;
  bool allow_downgrades = false;

  // Reads the section; absent members keep the defaults above. Throws
  // UpdateError on a member of the wrong shape.
  static UpdaterSettings from_json(const nlohmann::json& section);
};

}  // namespace pel::updater

/*
 * Reads the updater's section of a JSON configuration into UpdaterSettings, keeping the struct's
 * defaults for whatever is left out.
 */
#include "pel/updater/settings.hpp"

#include "pel/updater/error.hpp"

namespace pel::updater {
namespace {

InstallMode parse_install_mode(const std::string& name) {
  if (name == "basicUi") return InstallMode::BasicUi;
  if (name == "quiet") return InstallMode::Quiet;
  if (name == "passive") return InstallMode::Passive;
  throw UpdateError("unknown `installMode` " + name + ", expected `basicUi`, `quiet` or `passive`");
}

template <class T>
void read(const nlohmann::json& object, const char* key, T& into) {
  // An absent or null member leaves `into` as it was. A value of the wrong type throws a JSON
  // exception, which from_json turns into UpdateError.
  if (const auto it = object.find(key); it != object.end() && !it->is_null()) it->get_to(into);
}

}  // namespace

UpdaterSettings UpdaterSettings::from_json(const nlohmann::json& section) {
  UpdaterSettings settings;
  if (section.is_null()) return settings;
  try {
    read(section, "endpoints", settings.endpoints);
    read(section, "pubkey", settings.pubkey);
    read(section, "dangerousInsecureTransportProtocol", settings.dangerous_insecure_transport_protocol);
    read(section, "dangerousAcceptInvalidCerts", settings.dangerous_accept_invalid_certs);
    read(section, "dangerousAcceptInvalidHostnames", settings.dangerous_accept_invalid_hostnames);
    read(section, "requireSignedVersion", settings.require_signed_version);
    read(section, "allowDowngrades", settings.allow_downgrades);
    if (const auto windows = section.find("windows"); windows != section.end() && windows->is_object()) {
      // Applies when the windows object exists without an installMode. If the object itself is
      // missing, install_mode keeps the default of UpdaterSettings.
      std::string mode = "passive";
      read(*windows, "installMode", mode);
      // An unknown name throws UpdateError, which the handler below does not catch, so its message
      // arrives unchanged.
      settings.install_mode = parse_install_mode(mode);
      read(*windows, "installerArgs", settings.installer_args);
    }
  } catch (const nlohmann::json::exception& e) {
    throw UpdateError(std::string("invalid updater configuration: ") + e.what());
  }
  return settings;
}

}  // namespace pel::updater

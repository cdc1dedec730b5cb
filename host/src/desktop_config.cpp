#include "desktop_config.hpp"

namespace pel::host {
namespace {

DesktopConfigRead refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

DesktopConfigRead read_object(const nlohmann::json& object) {
  // nlohmann's objects keep their members in name order, as the read visits them.
  std::optional<DesktopConfig> config;
  for (const auto& [name, member] : object.items()) {
    if (name != "sport") continue;
    if (!member.is_string()) return refuse("invalid type: expected a string for field `sport`");
    config = DesktopConfig{member.get<std::string>()};
  }
  if (!config) return refuse("missing field `sport`");
  return {config, {}};
}

DesktopConfigRead read_array(const nlohmann::json& array) {
  if (array.size() != 1) return refuse("invalid length: expected an array of one element");
  if (!array[0].is_string()) return refuse("invalid type: expected a string");
  return {DesktopConfig{array[0].get<std::string>()}, {}};
}

}  // namespace

DesktopConfigRead read_desktop_config(nlohmann::json value) {
  if (value.is_object()) return read_object(value);
  if (value.is_array()) return read_array(value);
  return refuse("invalid type: expected struct DesktopConfig");
}

std::string desktop_init_script(const std::string& sport, bool updates) {
  nlohmann::ordered_json global;
  global["sport"] = sport;
  global["updates"] = updates;
  // dump() escapes only what JSON requires and keeps other UTF-8 as it is.
  return "window.__PEL_DESKTOP__ = Object.freeze(" + global.dump() + ");";
}

}  // namespace pel::host

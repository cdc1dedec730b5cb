#pragma once
// The host's own settings, read from the component section `pel-desktop`,
// and the page script that hands them to the web application.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pel::host {

struct DesktopConfig {
  std::string sport;
};

// Either the record or the reason it was refused.
struct DesktopConfigRead {
  std::optional<DesktopConfig> config;
  std::string refusal;
};

// Accepts an object with a string member `sport` (other members ignored) or
// an array holding exactly one string.
DesktopConfigRead read_desktop_config(nlohmann::json value);

// "window.__PEL_DESKTOP__ = Object.freeze({"sport":…,"updates":…});"
std::string desktop_init_script(const std::string& sport, bool updates);

}  // namespace pel::host

/*
 * Splits an address into scheme, host, port and path, joins the parts back into text, and finds a
 * component's configuration section by name. An address without a path comes back from text() with
 * "/", the default of Url::path. The pointer from plugin() refers into the map, so it lasts only
 * as long as that entry.
 */
#include "pel/context/app_config.hpp"

#include <charconv>
#include <stdexcept>

namespace pel::context {

Url Url::parse(const std::string& text) {
  const auto fail = [&]() -> Url { throw std::invalid_argument("invalid URL: " + text); };
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) return fail();
  Url url;
  url.scheme = text.substr(0, schemeEnd);
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t pathStart = std::min(text.find('/', hostStart), text.size());
  const std::string authority = text.substr(hostStart, pathStart - hostStart);
  const std::size_t colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (url.host.empty()) return fail();
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    std::uint16_t value = 0;
    // from_chars reports a value above 65535 as out of range and stops at the first non-digit, so
    // the end check is what rejects "80a".
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size()) return fail();
    url.port = value;
  }
  if (pathStart < text.size()) url.path = text.substr(pathStart);
  return url;
}

std::string Url::text() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out + path;
}

const nlohmann::json* AppConfig::plugin(std::string_view name) const {
  const auto it = plugins.find(name);
  return it == plugins.end() ? nullptr : &it->second;
}

}  // namespace pel::context

#include "command_args.hpp"

namespace pel::fw {

std::string command_name(const Invocation& call) {
  const auto bar = call.command.find('|');
  return bar == std::string::npos ? call.command : call.command.substr(bar + 1);
}

void expect_object(const nlohmann::json& value) {
  // Throws "type must be object, but is …" for anything else.
  (void)value.get<nlohmann::json::object_t>();
}

}  // namespace pel::fw

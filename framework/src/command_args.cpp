#include "command_args.hpp"

namespace pel::fw {

std::string command_name(const Invocation& call) {
  const auto bar = call.command.find('|');
  return bar == std::string::npos ? call.command : call.command.substr(bar + 1);
}

}  // namespace pel::fw

/*
 * Reads the process's own arguments, program name first, from the NUL-separated list Linux keeps
 * in /proc; if it can't be opened the result is empty.
 */
#include "pel/framework/command_line.hpp"

#include <fstream>

namespace pel::fw {

std::vector<std::string> command_line() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  return args;
}

}  // namespace pel::fw

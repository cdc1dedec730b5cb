#pragma once
// The process's own command line, read from the kernel.

#include <string>
#include <vector>

namespace pel::fw {

// This process's command line, the program path first.
std::vector<std::string> command_line();

}  // namespace pel::fw

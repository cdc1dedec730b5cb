#pragma once
// Environment questions the start-up asks.

#include <string_view>

namespace pel::host {

// Whether `name` is set in `environment` (a NULL-terminated list of
// "NAME=value"), with names compared without regard to case, as on Windows.
// An empty value counts as set.
bool environment_has(char** environment, std::string_view name);

// Self-update is offered unless the program runs as a Flatpak.
bool updates_offered(char** environment);

}  // namespace pel::host

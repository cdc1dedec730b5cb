/*
 * Searches the environment list directly to decide whether self-update is offered.
 */
#include "environment.hpp"

#include <strings.h>

namespace pel::host {

bool environment_has(char** environment, std::string_view name) {
  if (!environment) return false;
  for (char** entry = environment; *entry; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    // Without '=' this is npos, so the entry is skipped; "FLATPAK_ID2=x" gives 11, not 10.
    if (equals != name.size()) continue;
    if (strncasecmp(text.data(), name.data(), name.size()) == 0) return true;
  }
  return false;
}

bool updates_offered(char** environment) { return !environment_has(environment, "FLATPAK_ID"); }

}  // namespace pel::host

#pragma once

// Which host commands pages may call, from which windows and pages.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pel::context {

// Where a calling page comes from: the asset origin (local) or anywhere else.
struct CommandOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  // Remote: a glob pattern over the page address in a grant; the address in a call.
  std::string url;
};

struct CommandGrant {
  CommandOrigin origin;
  std::vector<std::string> windows;   // glob patterns over the window label
  std::vector<std::string> webviews;  // glob patterns over the web view label
  std::optional<std::uint64_t> scope;  // key into HostCapability::commandScopes
};

// Entries whose meaning belongs to the component; the check never reads them.
struct ComponentScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

using CommandGrants = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct HostCapability {
  CommandGrants allowedCommands;
  CommandGrants deniedCommands;
  std::map<std::uint64_t, ComponentScope> commandScopes;
  std::map<std::string, ComponentScope, std::less<>> componentScopes;
  // Whether commands without the "plugin:" prefix from local pages go through the table.
  bool governsApplicationCommands = false;
};

// The table of this build: 105 commands for the windows "display" and "main",
// local pages only, and the opener's address scope.
HostCapability host_capability();

// Glob match over the whole text: "*", "?", brackets, with case; "/" and "\"
// count as the same character in pattern and text.
bool glob_match(std::string_view pattern, std::string_view text);

// nullopt when the opener may open `url` (with the program `with`, if named);
// else "Not allowed to open url <url>[ with <with>]". Reads the component
// scope "opener" and the command scopes of `grants`.
std::optional<std::string> open_url_refusal(const HostCapability& capability,
                                            const std::vector<CommandGrant>& grants,
                                            std::string_view url,
                                            std::optional<std::string_view> with);

}  // namespace pel::context

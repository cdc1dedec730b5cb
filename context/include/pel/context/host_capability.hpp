#pragma once

// Which host commands pages may call, from which windows and pages, and the
// check every command call passes before a component sees it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

// The bridge's own command that fetches pending channel data; it needs no grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__channel__|fetch";

// Registered components and the commands each knows.
using ComponentCommands = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;

struct CommandCall {
  std::string_view command;  // exactly as sent
  std::string_view windowLabel;
  std::string_view webviewLabel;
  CommandOrigin origin;
};

struct CommandDecision {
  // Set when the call is refused: the text that rejects the page's promise.
  std::optional<std::string> refusal;
  // For an allowed call: the component, its command and the grants that matched.
  std::string component;
  std::string command;
  std::vector<CommandGrant> grants;

  bool allowed() const { return !refusal; }
};

// Glob match over the whole text: "*", "?", brackets, with case; "/" and "\"
// count as the same character in pattern and text.
bool glob_match(std::string_view pattern, std::string_view text);

// Whether a page address is on the asset origin (same scheme, host and port).
bool is_asset_origin(std::string_view pageUrl, std::string_view assetOrigin);

// The host's access authority over one capability table.
class AccessTable {
 public:
  explicit AccessTable(HostCapability capability);

  // The grants of `call.command` that match its window, web view and origin.
  std::vector<CommandGrant> lookup(const CommandCall& call) const;

  // Decides a call whose invoke key has already been checked.
  CommandDecision check(const CommandCall& call, const ComponentCommands& components) const;

  const HostCapability& capability() const { return capability_; }

 private:
  HostCapability capability_;
  mutable std::mutex mutex_;
};

// nullopt when the opener may open `url` (with the program `with`, if named);
// else "Not allowed to open url <url>[ with <with>]". Reads the component
// scope "opener" and the command scopes of `grants`.
std::optional<std::string> open_url_refusal(const HostCapability& capability,
                                            const std::vector<CommandGrant>& grants,
                                            std::string_view url,
                                            std::optional<std::string_view> with);

}  // namespace pel::context

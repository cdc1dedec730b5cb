#pragma once

// The check every host command call passes before a component sees it.

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pel/context/host_capability.hpp"

namespace pel::context {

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

// Whether a page address is on the asset origin (same scheme, host and port).
bool is_asset_origin(std::string_view pageUrl, std::string_view assetOrigin);

// The command check over one capability table: the host's access authority.
class CommandCheck {
 public:
  explicit CommandCheck(HostCapability capability);

  // The grants of `call.command` that match its window, web view and origin.
  std::vector<CommandGrant> lookup(const CommandCall& call) const;

  // Decides a call whose invoke key has already been checked.
  CommandDecision check(const CommandCall& call, const ComponentCommands& components) const;

  const HostCapability& capability() const { return capability_; }

 private:
  HostCapability capability_;
  mutable std::mutex mutex_;
};

}  // namespace pel::context

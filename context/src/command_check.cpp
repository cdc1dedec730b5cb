/*
 * Decides whether a page may call a host command. check() takes the name as sent, asks lookup()
 * for the grants that fit the caller, then confirms that the component is registered and knows the
 * command. A refusal carries the text for the page, while an allowed call carries its matching
 * grants. is_asset_origin() stands apart from this path and compares two addresses by scheme and
 * authority.
 */
#include <algorithm>
#include <cctype>

#include "pel/context/command_check.hpp"

namespace pel::context {
namespace {

constexpr std::string_view kComponentPrefix = "plugin:";

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, label); });
}

// The kinds must agree first, so a local grant never covers a remote page. A local grant ignores
// the address, while a remote one uses its url as a pattern.
bool origin_matches(const CommandOrigin& grant, const CommandOrigin& call) {
  if (grant.kind != call.kind) return false;
  return grant.kind == CommandOrigin::Kind::Local || glob_match(grant.url, call.url);
}

struct OriginParts {
  std::string scheme;
  std::string authority;  // host[:port], lower case
};

std::optional<OriginParts> origin_parts(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::size_t start = colon + 3;
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  OriginParts parts{std::string(url.substr(0, colon)), std::string(url.substr(start, end - start))};
  // An "@" means user information stands before the real host, so such an address yields no origin
  // and compares equal to nothing.
  if (parts.authority.empty() || parts.authority.find('@') != std::string::npos) return std::nullopt;
  for (auto* text : {&parts.scheme, &parts.authority})
    std::transform(text->begin(), text->end(), text->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return parts;
}

// "plugin:<component>|<command>[|...]" -> component and command.
std::pair<std::string, std::string> split_component_command(std::string_view name) {
  const std::string_view rest = name.substr(kComponentPrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {std::string(rest), {}};
  const std::string_view command = rest.substr(bar + 1);
  // "plugin:fs|write|x" gives "fs" and "write"; lookup() works on the whole name, so only the
  // registry check sees the shortened one.
  return {std::string(rest.substr(0, bar)), std::string(command.substr(0, command.find('|')))};
}

CommandDecision refuse(std::string text) {
  CommandDecision decision;
  decision.refusal = std::move(text);
  return decision;
}

}  // namespace

bool is_asset_origin(std::string_view pageUrl, std::string_view assetOrigin) {
  const auto page = origin_parts(pageUrl);
  const auto asset = origin_parts(assetOrigin);
  return page && asset && page->scheme == asset->scheme && page->authority == asset->authority;
}

CommandCheck::CommandCheck(HostCapability capability) : capability_(std::move(capability)) {}

std::vector<CommandGrant> CommandCheck::lookup(const CommandCall& call) const {
  std::lock_guard lock(mutex_);
  if (const auto denied = capability_.deniedCommands.find(call.command);
      denied != capability_.deniedCommands.end()) {
    // A denial whose origin fits ends the search, whatever the window or web view, and outranks
    // the grants below.
    for (const auto& grant : denied->second)
      if (origin_matches(grant.origin, call.origin)) return {};
  }
  const auto allowed = capability_.allowedCommands.find(call.command);
  if (allowed == capability_.allowedCommands.end()) return {};
  std::vector<CommandGrant> kept;
  for (const auto& grant : allowed->second) {
    if (!origin_matches(grant.origin, call.origin)) continue;
    // One matching label is enough, so a grant with an empty webviews list still applies through
    // its windows.
    if (any_matches(grant.webviews, call.webviewLabel) || any_matches(grant.windows, call.windowLabel))
      kept.push_back(grant);
  }
  return kept;
}

CommandDecision CommandCheck::check(const CommandCall& call,
                                   const ComponentCommands& components) const {
  const std::string name(call.command);
  if (!name.starts_with(kComponentPrefix)) {
    const bool local = call.origin.kind == CommandOrigin::Kind::Local;
    // Both ways out of this branch refuse; the table only decides which text the page gets, and
    // local calls consult it only when governsApplicationCommands is set.
    if ((!local || capability_.governsApplicationCommands) && lookup(call).empty())
      return refuse("Command " + name + " not allowed by ACL");
    // The host defines no application command of its own.
    return refuse("Command " + name + " not found");
  }

  std::vector<CommandGrant> grants = lookup(call);
  // The channel fetch passes without grants but must still be registered, as component
  // "__channel__" with command "fetch".
  if (grants.empty() && call.command != kChannelFetchCommand)
    return refuse("Command " + name + " not allowed by ACL");

  auto [component, command] = split_component_command(name);
  const auto registered = components.find(component);
  if (registered == components.end()) return refuse("plugin " + component + " not found");
  if (!registered->second.contains(command)) return refuse("Command " + command + " not found");

  CommandDecision decision;
  decision.component = std::move(component);
  decision.command = std::move(command);
  decision.grants = std::move(grants);
  return decision;
}

}  // namespace pel::context

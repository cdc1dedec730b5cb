/*
 * Decides whether a URL may be opened, optionally with a named program, and returns the refusal
 * text, or nullopt when it may. It gathers the capability's "opener" scope and the command scopes
 * that the grants point to, then requires a matching allow entry and no matching deny entry among
 * them.
 */
#include <algorithm>

#include "pel/context/host_capability.hpp"

namespace pel::context {
namespace {

// An entry names its program under "app": absent (calls naming none), true or
// false (every call or none), or a program name (calls naming that program).
bool program_accepts(const nlohmann::json& entry, std::optional<std::string_view> with) {
  const auto app = entry.find("app");
  if (app == entry.end()) return !with;
  if (app->is_boolean()) return app->get<bool>();
  if (app->is_string()) return with && *with == app->get<std::string>();
  // An "app" of another JSON type, such as a number, matches no call, in allow and deny lists
  // alike.
  return false;
}

bool entry_matches(const nlohmann::json& entry, std::string_view url,
                   std::optional<std::string_view> with) {
  if (!entry.is_object()) return false;
  const auto pattern = entry.find("url");
  // The type is tested before get, which would throw on a value that is not a string.
  return pattern != entry.end() && pattern->is_string() &&
         glob_match(pattern->get<std::string>(), url) && program_accepts(entry, with);
}

bool any_entry_matches(const std::vector<nlohmann::json>& entries, std::string_view url,
                       std::optional<std::string_view> with) {
  return std::any_of(entries.begin(), entries.end(), [&](const nlohmann::json& entry) {
    return entry_matches(entry, url, with);
  });
}

}  // namespace

std::optional<std::string> open_url_refusal(const HostCapability& capability,
                                            const std::vector<CommandGrant>& grants,
                                            std::string_view url,
                                            std::optional<std::string_view> with) {
  // The pointers borrow from the capability and live only for this call. A grant whose scope is
  // not found adds nothing.
  std::vector<const ComponentScope*> scopes;
  if (const auto opener = capability.componentScopes.find("opener");
      opener != capability.componentScopes.end())
    scopes.push_back(&opener->second);
  for (const auto& grant : grants)
    if (grant.scope)
      if (const auto scope = capability.commandScopes.find(*grant.scope);
          scope != capability.commandScopes.end())
        scopes.push_back(&scope->second);

  // With no scopes or no allow entries this is false, so the default is refusal.
  const bool allowed = std::any_of(scopes.begin(), scopes.end(), [&](const ComponentScope* s) {
    return any_entry_matches(s->allow, url, with);
  });
  // Denials are pooled over all gathered scopes: a deny entry in one scope overrides an allow
  // entry in another.
  const bool denied = std::any_of(scopes.begin(), scopes.end(), [&](const ComponentScope* s) {
    return any_entry_matches(s->deny, url, with);
  });
  if (allowed && !denied) return std::nullopt;
  std::string text = "Not allowed to open url " + std::string(url);
  if (with) text += " with " + std::string(*with);
  return text;
}

}  // namespace pel::context

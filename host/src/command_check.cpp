/*
 * Adapts the framework's command check and opener scope check to the capability table in the
 * application context. Both closures hold a share of the context, so the table lives as long as
 * they do.
 */
#include "command_check.hpp"

#include "pel/framework/app.hpp"

namespace pel::host {
namespace {

// Pages of the application's own asset origin give the default origin; any other page is remote
// and carries its URL.
pel::context::CommandOrigin origin_of(std::string_view page_url) {
  if (pel::context::is_asset_origin(page_url, pel::fw::kAssetOrigin)) return {};
  return {pel::context::CommandOrigin::Kind::Remote, std::string(page_url)};
}

}  // namespace

pel::fw::CommandCheck command_check(SharedContext context) {
  return [context](const pel::fw::CallSite& site, const pel::fw::ComponentCommands& registered) {
    // Every window holds one web view of the same label.
    const pel::context::CommandCall call{site.command, site.window_label, site.window_label,
                                         origin_of(site.page_url)};
    return context->commandCheck->check(call, registered).refusal;
  };
}

pel::fw::OpenerScopeCheck opener_scope_check(SharedContext context) {
  return [context](const pel::fw::Invocation& invocation, const std::string& url,
                   const std::optional<std::string>& with) {
    const pel::context::CommandCall call{invocation.command, invocation.window_label,
                                         invocation.window_label, origin_of(invocation.page_url)};
    // Views the string inside `with`, which outlives the call; without one it stays empty.
    std::optional<std::string_view> program;
    if (with) program = *with;
    return pel::context::open_url_refusal(context->commandCheck->capability(),
                                          context->commandCheck->lookup(call), url, program);
  };
}

}  // namespace pel::host

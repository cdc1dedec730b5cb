// Opening addresses with the desktop's default handler, within the scope.

#include <gio/gio.h>

#include "command_args.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::fw {
namespace {

// Sends qualifying clicks on external links to the host instead of the web view.
constexpr const char* kLinkClickScript = R"JS(
  const invoke = window.__PEL_INTERNALS__.invoke;
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((el) => el instanceof Element && el.tagName === 'A');
    if (!link || !link.href) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(link.href); } catch (e) { return; }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.toString() });
  });
)JS";

// Raw control characters (a line feed, for one) could change what the
// default handler is asked to do.
bool has_control_character(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return true;
  for (const char* c = text.data(); c < text.data() + text.size(); c = g_utf8_next_char(c)) {
    if (g_unichar_iscntrl(g_utf8_get_char(c))) return true;
  }
  return false;
}

void open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string text = error->message;
    g_error_free(error);
    throw CommandError(text);
  }
}

CommandResult open_url(const Invocation& call, const OpenerScopeCheck& scope_check) {
  const auto url = required_arg<std::string>(call, "url");
  const auto with = optional_arg<std::string>(call, "with");
  std::optional<std::string> refusal;
  if (!scope_check || has_control_character(url)) {
    refusal = "Not allowed to open url " + url;
  } else {
    refusal = scope_check(call, url, with);
  }
  // Naming a program to run is never taken from a page.
  if (!refusal && with) refusal = "Not allowed to open url " + url + " with " + *with;
  if (refusal) throw CommandError(*refusal);
  open_with_default_handler(url);
  return CommandResult::success();
}

}  // namespace

Component make_opener_component(OpenerSettings settings) {
  Component c;
  c.name = "opener";
  if (settings.link_click_script) c.init_scripts.push_back(kLinkClickScript);
  c.commands["open_url"] = [check = settings.scope_check](App&, const Invocation& call) {
    return open_url(call, check);
  };
  return c;
}

}  // namespace pel::fw

/*
 * Checks which commands a window may call, with which refusal text, and which URLs count as the
 * application's own origin. The parameterised suite runs calls against the real host capability
 * and a fixed list of registered components. The later tests look at the decision's contents and
 * use a small hand-made table to isolate the rules for denials, webview labels and remote origins.
 */
#include "pel/context/command_check.hpp"

#include <gtest/gtest.h>

namespace pel::context {
namespace {

// Components as the host registers them, without self-update.
ComponentCommands registered() {
  // What is left out matters as much as what is listed: without "updater", "app" and the window
  // command "is_visible", the suite can reach the refusals for calls that are granted but have
  // nobody to answer them.
  return {
      {"dialog", {"save", "message", "open"}},
      {"fs", {"write_file", "read_file", "open", "write"}},
      {"opener", {"open_url"}},
      {"process", {"restart", "exit"}},
      {"log", {"log"}},
      {"window", {"get_all_windows", "set_focus", "title", "start_dragging"}},
      {"webview", {"create_webview_window"}},
      {"__channel__", {"fetch"}},
  };
}

struct CheckCase {
  std::string command;
  std::string window;
  CommandOrigin origin;
  // The exact text expected, or nullopt when the call must pass.
  std::optional<std::string> refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Failures then show the command and window instead of raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.command << " from " << c.window; }

const CommandOrigin kLocal{CommandOrigin::Kind::Local, {}};
// A remote origin carries the URL of the calling page, which grants match against a pattern.
const CommandOrigin kRemote{CommandOrigin::Kind::Remote, "http://127.0.0.1:8080/"};

class Check : public testing::TestWithParam<CheckCase> {};

TEST_P(Check, RefusesWithTheTextOrPasses) {
  const CheckCase& c = GetParam();
  // Built anew for each case, so no case depends on another.
  const CommandCheck commandCheck(host_capability());
  const CommandDecision decision =
      commandCheck.check(CommandCall{c.command, c.window, c.window, c.origin}, registered());
  EXPECT_EQ(decision.refusal, c.refusal);
  // A call that passes must also say which component is to run it.
  if (decision.allowed()) EXPECT_FALSE(decision.component.empty());
}

// The texts tell two stages apart. "not allowed by ACL" means that no grant covers the call, while
// "not found" means that the call got past the grants but the component or command is not
// registered. Thus "plugin:updater|check" fails the first way from a remote page in
// "display-editor" and the second way from the local "main" window. Labels match whole and by
// case, so "Main" and "display-editor-2" are refused, and "Plugin:dialog|save" is treated as a
// plain command name.
INSTANTIATE_TEST_SUITE_P(
    Calls, Check,
    testing::Values(
        CheckCase{"plugin:dialog|save", "main", kLocal, std::nullopt},
        CheckCase{"plugin:fs|write_file", "display", kLocal, std::nullopt},
        CheckCase{"plugin:dialog|message", "main", kLocal, std::nullopt},
        CheckCase{"plugin:dialog|message", "display-editor", kLocal, std::nullopt},
        CheckCase{"plugin:updater|check", "display-editor", kRemote,
                  "Command plugin:updater|check not allowed by ACL"},
        CheckCase{"plugin:window|title", "display-editor-2", kLocal,
                  "Command plugin:window|title not allowed by ACL"},
        CheckCase{"plugin:window|title", "third", kLocal,
                  "Command plugin:window|title not allowed by ACL"},
        CheckCase{"plugin:window|title", "Main", kLocal,
                  "Command plugin:window|title not allowed by ACL"},
        CheckCase{"plugin:window|title", "DISPLAY", kLocal,
                  "Command plugin:window|title not allowed by ACL"},
        CheckCase{"plugin:window|title", "main", kRemote,
                  "Command plugin:window|title not allowed by ACL"},
        CheckCase{"plugin:fs|read_file", "main", kLocal,
                  "Command plugin:fs|read_file not allowed by ACL"},
        CheckCase{"plugin:process|exit", "main", kLocal,
                  "Command plugin:process|exit not allowed by ACL"},
        CheckCase{"plugin:log|log", "main", kLocal, "Command plugin:log|log not allowed by ACL"},
        CheckCase{"plugin:updater|check", "main", kLocal, "plugin updater not found"},
        CheckCase{"plugin:fs|open", "main", kLocal, std::nullopt},
        // Granted, but the component does not know the command.
        CheckCase{"plugin:window|is_visible", "main", kLocal, "Command is_visible not found"},
        CheckCase{"plugin:app|version", "main", kLocal, "plugin app not found"},
        CheckCase{"greet", "main", kLocal, "Command greet not found"},
        CheckCase{"greet", "main", kRemote, "Command greet not allowed by ACL"},
        CheckCase{"plugin:Dialog|save", "main", kLocal,
                  "Command plugin:Dialog|save not allowed by ACL"},
        CheckCase{"plugin:dialog|Save", "main", kLocal,
                  "Command plugin:dialog|Save not allowed by ACL"},
        CheckCase{"Plugin:dialog|save", "main", kLocal, "Command Plugin:dialog|save not found"},
        // The bridge's channel fetch needs no grant.
        CheckCase{"plugin:__channel__|fetch", "main", kLocal, std::nullopt}));

TEST(CommandCheck, AllowedCallCarriesItsComponentCommandAndGrants) {
  const CommandCheck commandCheck(host_capability());
  const CommandDecision decision =
      commandCheck.check(CommandCall{"plugin:opener|open_url", "display", "display", kLocal}, registered());
  ASSERT_TRUE(decision.allowed());
  // The full name "plugin:opener|open_url" arrives split into its component and its bare command.
  EXPECT_EQ(decision.component, "opener");
  EXPECT_EQ(decision.command, "open_url");
  // Must hold before the first grant is indexed.
  ASSERT_EQ(decision.grants.size(), 1u);
  // The grant comes back with its whole window list, not just the calling "display".
  EXPECT_EQ(decision.grants[0].windows, (std::vector<std::string>{"display", "display-editor", "main"}));
}

TEST(CommandCheck, DenialsWinAndWebviewPatternsComeBeforeWindows) {
  HostCapability table;
  // Allows "main" on its own, so an empty result for this command can come only from the denial
  // added next.
  const CommandGrant local{kLocal, {"main"}, {}, std::nullopt};
  table.allowedCommands["plugin:x|a"] = {local};
  table.deniedCommands["plugin:x|a"] = {CommandGrant{kLocal, {"nobody"}, {}, std::nullopt}};
  // Neither lookup of this command comes from window "other", so only the webview pattern can
  // grant it: "panel-1" fits "panel-*", while "main" does not.
  table.allowedCommands["plugin:x|b"] = {CommandGrant{kLocal, {"other"}, {"panel-*"}, std::nullopt}};
  // The wildcards stand for the port and the path, so the pattern covers the page at port 8080
  // used by kRemote.
  table.allowedCommands["plugin:x|c"] = {
      CommandGrant{CommandOrigin{CommandOrigin::Kind::Remote, "http://127.0.0.1:*/*"}, {"main"}, {},
                   std::nullopt}};
  // The table is moved from here and must not be used afterwards.
  const CommandCheck commandCheck(std::move(table));
  // Denied whatever the window: labels are not looked at for denials.
  EXPECT_TRUE(commandCheck.lookup({"plugin:x|a", "main", "main", kLocal}).empty());
  EXPECT_EQ(commandCheck.lookup({"plugin:x|b", "main", "panel-1", kLocal}).size(), 1u);
  EXPECT_TRUE(commandCheck.lookup({"plugin:x|b", "main", "main", kLocal}).empty());
  EXPECT_EQ(commandCheck.lookup({"plugin:x|c", "main", "main", kRemote}).size(), 1u);
  // A remote grant does not extend to local calls, even from the same window.
  EXPECT_TRUE(commandCheck.lookup({"plugin:x|c", "main", "main", kLocal}).empty());
}

// Each case varies one part of the URL against the same base origin.
TEST(AssetOrigin, SameSchemeHostAndPort) {
  EXPECT_TRUE(is_asset_origin("pel://localhost/display", "pel://localhost"));
  EXPECT_TRUE(is_asset_origin("pel://localhost", "pel://localhost"));
  // Scheme and host ignore case; path, query and fragment play no part.
  EXPECT_TRUE(is_asset_origin("PEL://LocalHost/x?y#z", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("http://localhost/", "pel://localhost"));
  // An explicit port makes a different origin.
  EXPECT_FALSE(is_asset_origin("pel://localhost:8080/", "pel://localhost"));
  // The host is compared whole, so sharing a beginning with "localhost" is not enough.
  EXPECT_FALSE(is_asset_origin("pel://localhost.evil/", "pel://localhost"));
  // User information before the host rules a URL out, although the host itself is the same.
  EXPECT_FALSE(is_asset_origin("pel://user@localhost/", "pel://localhost"));
  // A URL without a host, like an empty string, is answered with false.
  EXPECT_FALSE(is_asset_origin("about:blank", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("", "pel://localhost"));
}

}  // namespace
}  // namespace pel::context

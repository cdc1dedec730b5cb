#include "pel/context/host_capability.hpp"

#include <gtest/gtest.h>

namespace pel::context {
namespace {

TEST(HostCapabilityTable, GrantsEachCommandToDisplayAndMainFromLocalPagesOnly) {
  const HostCapability table = host_capability();
  ASSERT_EQ(table.allowedCommands.size(), 105u);
  std::map<std::string, int> perComponent;
  std::string previous;
  for (const auto& [name, grants] : table.allowedCommands) {
    EXPECT_LT(previous, name);
    previous = name;
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    ++perComponent[name.substr(7, name.find('|') - 7)];
    ASSERT_EQ(grants.size(), 1u) << name;
    const CommandGrant& grant = grants.front();
    EXPECT_EQ(grant.origin.kind, CommandOrigin::Kind::Local) << name;
    EXPECT_EQ(grant.windows, (std::vector<std::string>{"display", "main"})) << name;
    EXPECT_TRUE(grant.webviews.empty()) << name;
    EXPECT_FALSE(grant.scope) << name;
  }
  const std::map<std::string, int> expected{
      {"app", 8},  {"dialog", 1},    {"event", 4},     {"fs", 3},       {"image", 5},
      {"menu", 22}, {"opener", 2},   {"path", 8},      {"process", 1},  {"resources", 1},
      {"tray", 12}, {"updater", 4},  {"webview", 5},   {"window", 29}};
  EXPECT_EQ(perComponent, expected);
  EXPECT_TRUE(table.deniedCommands.empty());
  EXPECT_TRUE(table.commandScopes.empty());
  EXPECT_FALSE(table.governsApplicationCommands);
}

TEST(HostCapabilityTable, HoldsTheCommandsTheWebApplicationCallsAndNotTheOthers) {
  const HostCapability table = host_capability();
  for (const char* called :
       {"plugin:dialog|save", "plugin:fs|write_file", "plugin:opener|open_url",
        "plugin:window|get_all_windows", "plugin:window|set_focus",
        "plugin:webview|create_webview_window", "plugin:updater|check", "plugin:updater|download",
        "plugin:updater|install", "plugin:process|restart", "plugin:window|internal_toggle_maximize"})
    EXPECT_TRUE(table.allowedCommands.contains(called)) << called;
  for (const char* refused :
       {"plugin:dialog|message", "plugin:window|start_dragging", "plugin:dialog|open",
        "plugin:process|exit", "plugin:log|log", "plugin:opener|open_path", "plugin:fs|read_file",
        "plugin:fs|mkdir"})
    EXPECT_FALSE(table.allowedCommands.contains(refused)) << refused;
}

TEST(HostCapabilityTable, OpenerScopeAllowsFourAddressKinds) {
  const HostCapability table = host_capability();
  ASSERT_EQ(table.componentScopes.size(), 1u);
  const ComponentScope& opener = table.componentScopes.at("opener");
  EXPECT_EQ(opener.allow, (std::vector<nlohmann::json>{{{"url", "mailto:*"}},
                                                      {{"url", "tel:*"}},
                                                      {{"url", "http://*"}},
                                                      {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

// Components as the host registers them, without self-update.
ComponentCommands registered() {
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
  std::optional<std::string> refusal;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.command << " from " << c.window; }

const CommandOrigin kLocal{CommandOrigin::Kind::Local, {}};
const CommandOrigin kRemote{CommandOrigin::Kind::Remote, "http://127.0.0.1:8080/"};

class Check : public testing::TestWithParam<CheckCase> {};

TEST_P(Check, RefusesWithTheTextOrPasses) {
  const CheckCase& c = GetParam();
  const AccessTable access(host_capability());
  const CommandDecision decision =
      access.check(CommandCall{c.command, c.window, c.window, c.origin}, registered());
  EXPECT_EQ(decision.refusal, c.refusal);
  if (decision.allowed()) EXPECT_FALSE(decision.component.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Check,
    testing::Values(
        CheckCase{"plugin:dialog|save", "main", kLocal, std::nullopt},
        CheckCase{"plugin:fs|write_file", "display", kLocal, std::nullopt},
        CheckCase{"plugin:dialog|message", "main", kLocal,
                  "Command plugin:dialog|message not allowed by ACL"},
        CheckCase{"plugin:dialog|message", "display", kLocal,
                  "Command plugin:dialog|message not allowed by ACL"},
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
  const AccessTable access(host_capability());
  const CommandDecision decision =
      access.check(CommandCall{"plugin:opener|open_url", "display", "display", kLocal}, registered());
  ASSERT_TRUE(decision.allowed());
  EXPECT_EQ(decision.component, "opener");
  EXPECT_EQ(decision.command, "open_url");
  ASSERT_EQ(decision.grants.size(), 1u);
  EXPECT_EQ(decision.grants[0].windows, (std::vector<std::string>{"display", "main"}));
}

TEST(CommandCheck, DenialsWinAndWebviewPatternsComeBeforeWindows) {
  HostCapability table;
  const CommandGrant local{kLocal, {"main"}, {}, std::nullopt};
  table.allowedCommands["plugin:x|a"] = {local};
  table.deniedCommands["plugin:x|a"] = {CommandGrant{kLocal, {"nobody"}, {}, std::nullopt}};
  table.allowedCommands["plugin:x|b"] = {CommandGrant{kLocal, {"other"}, {"panel-*"}, std::nullopt}};
  table.allowedCommands["plugin:x|c"] = {
      CommandGrant{CommandOrigin{CommandOrigin::Kind::Remote, "http://127.0.0.1:*/*"}, {"main"}, {},
                   std::nullopt}};
  const AccessTable access(std::move(table));
  // Denied whatever the window: labels are not looked at for denials.
  EXPECT_TRUE(access.lookup({"plugin:x|a", "main", "main", kLocal}).empty());
  EXPECT_EQ(access.lookup({"plugin:x|b", "main", "panel-1", kLocal}).size(), 1u);
  EXPECT_TRUE(access.lookup({"plugin:x|b", "main", "main", kLocal}).empty());
  EXPECT_EQ(access.lookup({"plugin:x|c", "main", "main", kRemote}).size(), 1u);
  EXPECT_TRUE(access.lookup({"plugin:x|c", "main", "main", kLocal}).empty());
}

TEST(GlobMatch, WholeTextWithCaseAndSlashesAlike) {
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
  EXPECT_FALSE(glob_match("main", "Main"));
  EXPECT_TRUE(glob_match("win-?", "win-1"));
  EXPECT_TRUE(glob_match("win-[0-9]", "win-7"));
  EXPECT_FALSE(glob_match("win-[0-9]", "win-x"));
  EXPECT_TRUE(glob_match("https://*", "https://a/b/c"));
  EXPECT_TRUE(glob_match("a/b", "a\\b"));
  EXPECT_TRUE(glob_match("a\\*", "a/x"));
}

TEST(AssetOrigin, SameSchemeHostAndPort) {
  EXPECT_TRUE(is_asset_origin("pel://localhost/display", "pel://localhost"));
  EXPECT_TRUE(is_asset_origin("pel://localhost", "pel://localhost"));
  EXPECT_TRUE(is_asset_origin("PEL://LocalHost/x?y#z", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("http://localhost/", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("pel://localhost:8080/", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("pel://localhost.evil/", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("pel://user@localhost/", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("about:blank", "pel://localhost"));
  EXPECT_FALSE(is_asset_origin("", "pel://localhost"));
}

struct OpenCase {
  std::string url;
  std::optional<std::string> with;
  bool allowed;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.url; }

class OpenUrl : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenUrl, FollowsTheOpenerScope) {
  const OpenCase& c = GetParam();
  const auto refusal = open_url_refusal(host_capability(), {}, c.url,
                                        c.with ? std::optional<std::string_view>(*c.with)
                                               : std::nullopt);
  if (c.allowed) {
    EXPECT_EQ(refusal, std::nullopt);
  } else {
    std::string text = "Not allowed to open url " + c.url;
    if (c.with) text += " with " + *c.with;
    EXPECT_EQ(refusal, text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    testing::Values(OpenCase{"https://127.0.0.1/results?id=7&view=full", std::nullopt, true},
                    OpenCase{"http://127.0.0.1:4200/", std::nullopt, true},
                    OpenCase{"mailto:club@example.invalid", std::nullopt, true},
                    OpenCase{"tel:+4930123456", std::nullopt, true},
                    OpenCase{"https:\\\\127.0.0.1\\x", std::nullopt, true},
                    OpenCase{"ftp://127.0.0.1/file", std::nullopt, false},
                    OpenCase{"file:///etc/passwd", std::nullopt, false},
                    OpenCase{"HTTPS://127.0.0.1/", std::nullopt, false},
                    OpenCase{"javascript:alert(1)", std::nullopt, false},
                    OpenCase{"https:/127.0.0.1", std::nullopt, false},
                    OpenCase{"", std::nullopt, false},
                    OpenCase{"https://127.0.0.1/", "firefox", false},
                    OpenCase{"mailto:club@example.invalid", "", false}));

TEST(OpenUrlScope, ProgramRulesAndDenials) {
  HostCapability table;
  table.componentScopes["opener"].allow = {{{"url", "https://*"}, {"app", "viewer"}},
                                           {{"url", "tel:*"}, {"app", true}}};
  table.commandScopes[1].deny = {{{"url", "tel:0*"}, {"app", true}}};
  const std::vector<CommandGrant> scoped{CommandGrant{kLocal, {"main"}, {}, 1}};
  EXPECT_EQ(open_url_refusal(table, {}, "https://127.0.0.1/", "viewer"), std::nullopt);
  EXPECT_TRUE(open_url_refusal(table, {}, "https://127.0.0.1/", std::nullopt));
  EXPECT_TRUE(open_url_refusal(table, {}, "https://127.0.0.1/", "other"));
  EXPECT_EQ(open_url_refusal(table, {}, "tel:0123", "anything"), std::nullopt);
  EXPECT_EQ(open_url_refusal(table, scoped, "tel:0123", std::nullopt),
            "Not allowed to open url tel:0123");
  EXPECT_EQ(open_url_refusal(table, scoped, "tel:123", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace pel::context

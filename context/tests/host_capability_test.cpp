/*
 * Pins down which host commands pages may call and which addresses they may have opened. The first
 * tests read the table from host_capability() and compare it with fixed lists, so a changed grant
 * must be changed here too. open_url_refusal() then combines such a table with the grants of a
 * call, an address and an optional program, and gives a refusal text or nothing. The last test
 * builds its own table to reach program rules and denials that the real one does not contain.
 */
#include "pel/context/host_capability.hpp"

#include <gtest/gtest.h>

namespace pel::context {
namespace {

TEST(HostCapabilityTable, GrantsEachCommandToTheApplicationsWindowsFromLocalPagesOnly) {
  const HostCapability table = host_capability();
  // Equals the sum of the per-component counts below, so a new command changes both.
  ASSERT_EQ(table.allowedCommands.size(), 106u);
  std::map<std::string, int> perComponent;
  std::string previous;
  for (const auto& [name, grants] : table.allowedCommands) {
    // The empty start value sorts before every command name, so the first comparison passes too.
    EXPECT_LT(previous, name);
    previous = name;
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    // "plugin:" has 7 characters, so the name runs from there to the bar: in
    // "plugin:fs|write_file" the bar is at 9 and substr(7, 2) gives "fs".
    ++perComponent[name.substr(7, name.find('|') - 7)];
    ASSERT_EQ(grants.size(), 1u) << name;
    const CommandGrant& grant = grants.front();
    EXPECT_EQ(grant.origin.kind, CommandOrigin::Kind::Local) << name;
    EXPECT_EQ(grant.windows, (std::vector<std::string>{"display", "display-editor", "main"})) << name;
    EXPECT_TRUE(grant.webviews.empty()) << name;
    EXPECT_FALSE(grant.scope) << name;
  }
  const std::map<std::string, int> expected{
      {"app", 8},  {"dialog", 2},    {"event", 4},     {"fs", 3},       {"image", 5},
      {"menu", 22}, {"opener", 2},   {"path", 8},      {"process", 1},  {"resources", 1},
      {"tray", 12}, {"updater", 4},  {"webview", 5},   {"window", 29}};
  // Catches a command exchanged for one of another component, which leaves the total at 106.
  EXPECT_EQ(perComponent, expected);
  EXPECT_TRUE(table.deniedCommands.empty());
  EXPECT_TRUE(table.commandScopes.empty());
  EXPECT_FALSE(table.governsApplicationCommands);
}

TEST(HostCapabilityTable, HoldsTheCommandsTheWebApplicationCallsAndNotTheOthers) {
  const HostCapability table = host_capability();
  for (const char* called :
       {"plugin:dialog|message", "plugin:dialog|save", "plugin:fs|write_file", "plugin:opener|open_url",
        "plugin:window|get_all_windows", "plugin:window|set_focus",
        "plugin:webview|create_webview_window", "plugin:updater|check", "plugin:updater|download",
        "plugin:updater|install", "plugin:process|restart", "plugin:window|internal_toggle_maximize"})
    EXPECT_TRUE(table.allowedCommands.contains(called)) << called;
  // Several of these are siblings of granted commands, such as fs|read_file beside fs|write_file,
  // so granting a whole component would fail here.
  for (const char* refused :
       {"plugin:window|start_dragging", "plugin:dialog|open",
        "plugin:process|exit", "plugin:log|log", "plugin:opener|open_path", "plugin:fs|read_file",
        "plugin:fs|mkdir"})
    EXPECT_FALSE(table.allowedCommands.contains(refused)) << refused;
}

TEST(HostCapabilityTable, OpenerScopeAllowsFourAddressKinds) {
  const HostCapability table = host_capability();
  ASSERT_EQ(table.componentScopes.size(), 1u);
  const ComponentScope& opener = table.componentScopes.at("opener");
  // The inner braces hold a key and a value, which nlohmann::json reads as an object with one
  // member. The order of the rules counts in this comparison.
  EXPECT_EQ(opener.allow, (std::vector<nlohmann::json>{{{"url", "mailto:*"}},
                                                      {{"url", "tel:*"}},
                                                      {{"url", "http://*"}},
                                                      {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

TEST(GlobMatch, WholeTextWithCaseAndSlashesAlike) {
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
  EXPECT_FALSE(glob_match("main", "Main"));
  EXPECT_TRUE(glob_match("win-?", "win-1"));
  EXPECT_TRUE(glob_match("win-[0-9]", "win-7"));
  EXPECT_FALSE(glob_match("win-[0-9]", "win-x"));
  // The star also crosses slashes, which the address rules rely on.
  EXPECT_TRUE(glob_match("https://*", "https://a/b/c"));
  EXPECT_TRUE(glob_match("a/b", "a\\b"));
  // The backslash in the pattern is a separator, not an escape, so the star keeps its meaning.
  EXPECT_TRUE(glob_match("a\\*", "a/x"));
}

struct OpenCase {
  std::string url;
  // The program asked to open the address. No value means none was named; an empty string still
  // counts as one and is refused below.
  std::optional<std::string> with;
  bool allowed;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.url; }

class OpenUrl : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenUrl, FollowsTheOpenerScope) {
  const OpenCase& c = GetParam();
  // No grants are passed, so only the opener's component scope decides. The optional is spelled
  // out because a string_view and nullopt have no common type for the conditional.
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
  const CommandOrigin kLocal{CommandOrigin::Kind::Local, {}};
  HostCapability table;
  // A rule with a program name fits only that program, so naming none is refused as well. With
  // `true` the rule fits whether or not a program is named.
  table.componentScopes["opener"].allow = {{{"url", "https://*"}, {"app", "viewer"}},
                                           {{"url", "tel:*"}, {"app", true}}};
  // Scope 1 applies only to calls whose grant carries that number, as `scoped` does.
  table.commandScopes[1].deny = {{{"url", "tel:0*"}, {"app", true}}};
  const std::vector<CommandGrant> scoped{CommandGrant{kLocal, {"main"}, {}, 1}};
  EXPECT_EQ(open_url_refusal(table, {}, "https://127.0.0.1/", "viewer"), std::nullopt);
  EXPECT_TRUE(open_url_refusal(table, {}, "https://127.0.0.1/", std::nullopt));
  EXPECT_TRUE(open_url_refusal(table, {}, "https://127.0.0.1/", "other"));
  // Without the grant the denial in scope 1 is not consulted, and "tel:*" allows the number.
  EXPECT_EQ(open_url_refusal(table, {}, "tel:0123", "anything"), std::nullopt);
  // With the grant, "tel:0*" matches and the denial wins over the allowing rule; "tel:123" below
  // does not match it and passes.
  EXPECT_EQ(open_url_refusal(table, scoped, "tel:0123", std::nullopt),
            "Not allowed to open url tel:0123");
  EXPECT_EQ(open_url_refusal(table, scoped, "tel:123", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace pel::context

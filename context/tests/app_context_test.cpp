/*
 * Pins the compiled-in configuration, the context assembled from it, icon loading and URL parsing
 * to exact values. A deliberate change to the product's settings must therefore be repeated here.
 * The icon failure test works through the process-wide log sink, which it installs and removes
 * again.
 */
#include "pel/context/app_context.hpp"

#include <gtest/gtest.h>

#include "pel/context/log.hpp"

namespace pel::context {
// Declared outside the unnamed namespace, because inside it this would name a separate function
// with internal linkage.
EmbeddedAssets fixture_assets();

namespace {

TEST(AppConfigTest, MainWindowRecord) {
  const AppConfig config = compiled_app_config();
  // Asserted rather than expected, since front() on an empty list is undefined.
  ASSERT_EQ(config.app.windows.size(), 1u);
  const WindowConfig& w = config.app.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url.kind, WindowUrl::Kind::App);
  EXPECT_EQ(w.url.value, "index.html");
  EXPECT_EQ(w.title, "Boulemark");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.minWidth, 800);
  EXPECT_EQ(w.minHeight, 600);
  // Maximizable and without an upper bound; created visible, focused, decorated.
  EXPECT_FALSE(w.maxWidth || w.maxHeight || w.x || w.y);
  // Joined into one condition, so a failure shows that some flag differs but not which one.
  EXPECT_TRUE(w.create && w.visible && w.focus && w.decorations && w.resizable &&
              w.maximizable && w.minimizable && w.closable);
  EXPECT_FALSE(w.center || w.maximized || w.fullscreen || w.alwaysOnTop || w.incognito ||
               w.transparent || w.skipTaskbar);
}

TEST(AppConfigTest, TopLevelAndBuildValues) {
  const AppConfig config = compiled_app_config();
  EXPECT_EQ(config.productName, "Boulemark");
  EXPECT_EQ(config.mainBinaryName, "Boulemark");
  EXPECT_EQ(config.version, "3.0.9");
  // The four labels and their dots add up to 4 + 10 + 8 + 7 = 29 characters.
  EXPECT_EQ(config.identifier.size(), 29u);
  EXPECT_EQ(config.identifier, "com.boulemark.desktop.manager");
  EXPECT_FALSE(config.schema);
  EXPECT_FALSE(config.app.security.csp);
  EXPECT_FALSE(config.app.withGlobalScript);
  // Stops the test before the optional is dereferenced below.
  ASSERT_TRUE(config.build.devUrl);
  EXPECT_EQ(config.build.devUrl->text(), "http://localhost:4200/");
  EXPECT_EQ(config.build.devUrl->port, 4200);
  EXPECT_EQ(config.bundle.icon,
            (std::vector<std::string>{"icons/petanque/32x32.png", "icons/petanque/128x128.png",
                                      "icons/petanque/128x128@2x.png", "icons/petanque/icon.icns",
                                      "icons/petanque/icon.ico"}));
  // Compares the characters; EXPECT_EQ on C strings would compare addresses.
  EXPECT_STREQ(kConfigFileName, "pel.conf.json");
}

TEST(AppConfigTest, ComponentSectionsAreExactlyPelDesktopAndUpdater) {
  const AppConfig config = compiled_app_config();
  std::vector<std::string> names;
  // Collecting the names makes an additional section fail the test as well as a missing one.
  for (const auto& [name, value] : config.plugins) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"pel-desktop", "updater"}));
  EXPECT_EQ(config.plugin("log"), nullptr);
  // Section names are case-sensitive, and an unknown name gives a null pointer instead of an
  // exception.
  EXPECT_EQ(config.plugin("Updater"), nullptr);

  ASSERT_NE(config.plugin("pel-desktop"), nullptr);
  EXPECT_EQ(*config.plugin("pel-desktop"), nlohmann::json({{"sport", "petanque"}}));

  // On a const json, operator[] cannot insert a missing key and requires it to exist, so the keys
  // read below must be present.
  const nlohmann::json& updater = *config.plugin("updater");
  EXPECT_EQ(updater.size(), 3u);
  EXPECT_EQ(updater["endpoints"],
            nlohmann::json::array({"https://updates.invalid/production/petanque/latest.json"}));
  EXPECT_EQ(updater["windows"], nlohmann::json({{"installMode", "passive"}}));
  const std::string pubkey = updater["pubkey"].get<std::string>();
  EXPECT_EQ(pubkey.size(), 152u);
  // base64 of "untrusted comment: ..."
  EXPECT_TRUE(pubkey.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6"));
}

TEST(AppContextTest, AssemblesTheContextAroundTheAssets) {
  const AppContext context = build_app_context(fixture_assets());
  ASSERT_TRUE(context.assets);
  EXPECT_EQ(context.assets->size(), 14u);
  EXPECT_TRUE(context.assets->get("/index.html"));
  EXPECT_EQ(context.config.identifier, "com.boulemark.desktop.manager");
  EXPECT_EQ(context.package.name, "Boulemark");
  // Has to agree with the "3.0.9" expected of the configuration; a version change touches both
  // tests.
  EXPECT_EQ(context.package.version, (SemVer{3, 0, 9, "", ""}));
  EXPECT_EQ(context.package.description, "Shufflon / Pelmora desktop app");
  EXPECT_EQ(context.package.packageName, "pel-main-app-desktop");

  ASSERT_TRUE(context.defaultWindowIcon);
  EXPECT_EQ(context.defaultWindowIcon->width, 32);
  EXPECT_EQ(context.defaultWindowIcon->height, 32);
  const auto& rgba = context.defaultWindowIcon->rgba;
  // Guards the indexing below. With four bytes a pixel, stored row by row, the alpha of row 16,
  // column 16 is at (16 * 32 + 16) * 4 + 3 = 2115 of 4096 bytes.
  ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
  // The boule: opaque in the middle, transparent in the corner.
  EXPECT_EQ(rgba[(16 * 32 + 16) * 4 + 3], 255);
  // Index 3 is the alpha byte of the first pixel.
  EXPECT_EQ(rgba[3], 0);
}

TEST(AppContextTest, UnreadableIconGivesNoIconAndAWarning) {
  std::vector<std::pair<LogLevel, std::string>> records;
  // Records are copied into strings because the view is only borrowed for the call.
  set_log_sink([&](LogLevel level, std::string_view, std::string_view message) {
    records.emplace_back(level, std::string(message));
  });
  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'};
  const auto icon = load_window_icon(garbage, 32);
  // The sink refers to the local records, so it must be gone before they are destroyed. Removing
  // it ahead of the checks also covers an early exit from a failed assertion.
  set_log_sink(nullptr);

  EXPECT_FALSE(icon);
  // Exactly one record: the failure must be reported, and only once.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, LogLevel::Warn);
  EXPECT_TRUE(records[0].second.starts_with(
      "failed to load the default window icon from the application icon resource: "))
      << records[0].second;
  // The prefix has 75 characters, so a size above 77 demands at least three characters of cause.
  EXPECT_GT(records[0].second.size(), 77u);  // the cause follows
}

TEST(AppContextTest, UrlsParseAndBadOnesThrow) {
  EXPECT_EQ(Url::parse("http://localhost:4200").host, "localhost");
  // In turn: no "//" after the scheme, an empty host, and a port above 65535.
  for (const char* bad : {"localhost:4200", "http://:4200", "http://localhost:99999"})
    EXPECT_THROW(Url::parse(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace pel::context

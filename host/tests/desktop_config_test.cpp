/*
 * Pins which JSON shapes read_desktop_config takes and the exact script text desktop_init_script
 * builds. A read gives either a config or a refusal with some text.
 */
#include "desktop_config.hpp"

#include <gtest/gtest.h>

namespace pel::host {
namespace {

using nlohmann::json;

TEST(ReadDesktopConfig, AcceptedForms) {
  // Extra members are ignored, a one-element array gives the sport by position, and an empty
  // string still counts as a sport.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"sport":"petanque"})", "petanque"},
      {R"({"sport":"petanque","courts":12,"a":null})", "petanque"},
      {R"(["petanque"])", "petanque"},
      {R"({"sport":""})", ""},
  };
  for (const auto& [text, sport] : cases) {
    const auto read = read_desktop_config(json::parse(text));
    ASSERT_TRUE(read.config) << text;
    EXPECT_EQ(read.config->sport, sport) << text;
  }
}

TEST(ReadDesktopConfig, RefusedForms) {
  // Member names are case-sensitive, an array must hold exactly one string, and a bare string is
  // no substitute for either form.
  for (const char* text : {R"({})", R"({"sport":null})", R"({"sport":5})", R"({"Sport":"x"})",
                           R"([])", R"(["petanque","x"])", R"([5])", R"("petanque")", "null",
                           "5", "true"}) {
    const auto read = read_desktop_config(json::parse(text));
    EXPECT_FALSE(read.config) << text;
    EXPECT_FALSE(read.refusal.empty()) << text;
  }
}

TEST(DesktopInitScript, ExactTextOfTheShippedConfiguration) {
  EXPECT_EQ(desktop_init_script("petanque", true),
            R"(window.__PEL_DESKTOP__ = Object.freeze({"sport":"petanque","updates":true});)");
  EXPECT_EQ(desktop_init_script("petanque", false),
            R"(window.__PEL_DESKTOP__ = Object.freeze({"sport":"petanque","updates":false});)");
}

TEST(DesktopInitScript, EscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(desktop_init_script("a\"b\\c\n\x01 é", true),
            "window.__PEL_DESKTOP__ = Object.freeze({\"sport\":\"a\\\"b\\\\c\\n\\u0001 é\","
            "\"updates\":true});");
}

}  // namespace
}  // namespace pel::host

/*
 * Applies environment variables to the context and the app builder; one that is unset leaves its
 * part untouched. Both functions change their argument in place, so only what reads it afterwards
 * sees the change.
 */
#include "test_hooks.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pel::host {

void apply_test_overrides(pel::context::AppContext& context) {
  const char* plugins = std::getenv("PEL_TEST_PLUGINS");
  if (!plugins) return;
  // Parsed before the clear below, so malformed text throws while the configured sections are
  // still intact.
  const nlohmann::json sections = nlohmann::json::parse(plugins);
  context.config.plugins.clear();
  for (const auto& [name, value] : sections.items()) {
    context.config.plugins.emplace(name, value);
  }
}

void add_test_hooks(pel::fw::AppBuilder& builder) {
  builder.forward_page_console([](std::string_view line) {
    // A string_view need not end in a null byte, so the precision bounds the print.
    std::fprintf(stderr, "console: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
  });
  if (const char* path = std::getenv("PEL_TEST_INIT_SCRIPT")) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    pel::fw::Component test;
    test.name = "pel-test";
    test.init_scripts.push_back(text.str());
    builder.add_component(std::move(test));
  }
  if (const char* dir = std::getenv("PEL_TEST_WEB_RUNTIME")) builder.set_web_runtime_dir(dir);
  if (const char* key = std::getenv("PEL_TEST_INVOKE_KEY")) builder.set_invoke_key(key);
}

}  // namespace pel::host

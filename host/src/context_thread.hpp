#pragma once
// Builds the application context on a thread of its own with an 8 MiB stack,
// so the generated code never runs on the main thread.

#include <functional>
#include <optional>
#include <string>

#include "pel/context/app_context.hpp"

namespace pel::host {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

struct ContextBuild {
  std::optional<pel::context::AppContext> context;
  // Set when no context came back: the complete message for standard error.
  std::string failure;
};

// The body of the context thread.
pel::context::AppContext context_thread_main(pel::context::EmbeddedAssets assets);

// Runs `body` on the context thread and waits for it. Gives the failure
// message when the thread cannot start or `body` throws.
std::optional<std::string> run_on_context_thread(const std::function<void()>& body);

// Starts the thread, waits for it and gives its result.
ContextBuild build_context_on_thread(pel::context::EmbeddedAssets assets);

}  // namespace pel::host

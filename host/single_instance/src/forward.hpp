#pragma once
// A later start's end of the hand-over: send one frame to the running
// instance and wait for its answer, all within one time limit.

#include <chrono>
#include <filesystem>
#include <string_view>

namespace pel::single_instance {

struct Forwarding {
  enum class Outcome {
    Delivered,
    // No socket listens at the path: the running instance is still starting.
    NobodyListens,
    // Connected, but the frame was not answered in time or the peer failed.
    Failed,
  };
  Outcome outcome;
  int error = 0;  // errno of NobodyListens and Failed; ETIMEDOUT when time ran out
};

Forwarding forward(const std::filesystem::path& socket_path, std::string_view frame,
                   std::chrono::milliseconds timeout);

}  // namespace pel::single_instance

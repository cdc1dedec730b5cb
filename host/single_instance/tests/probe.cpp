// A stand-in host: takes its role for the identifier given as the first
// argument and reports on standard output "primary", "handed-over" or
// "independent", then as primary one JSON line per hand-over until SIGTERM.
// PEL_SI_TIMEOUT_MS shortens the hand-over limit; with PEL_SI_SPAWN_CHILD a
// primary starts a long-lived child (reported as "child <pid>") that
// inherits whatever descriptors are not closed on exec.

#include <glib-unix.h>
#include <glib.h>
#include <spawn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "pel/single_instance/single_instance.hpp"

namespace si = pel::single_instance;

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* role_name(si::Role role) {
  switch (role) {
    case si::Role::Primary:
      return "primary";
    case si::Role::HandedOver:
      return "handed-over";
    case si::Role::Independent:
      return "independent";
  }
  return "?";
}

void spawn_child() {
  char sleep[] = "sleep";
  char seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ) == 0) {
    say("child " + std::to_string(child));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  si::Settings settings;
  if (const char* ms = std::getenv("PEL_SI_TIMEOUT_MS")) {
    settings.hand_over_timeout = std::chrono::milliseconds(std::atoi(ms));
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto instance = si::SingleInstance::acquire(
      argv[1],
      [](const si::HandOver& h) { say(nlohmann::json{{"cwd", h.cwd}, {"args", h.args}}.dump()); },
      settings);
  if (!instance.warning().empty()) std::fprintf(stderr, "%s\n", instance.warning().c_str());
  // SIGTERM is an orderly end from the moment the role is told.
  g_unix_signal_add(
      SIGTERM,
      [](gpointer l) {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  say(role_name(instance.role()));
  if (instance.role() == si::Role::Primary) {
    if (std::getenv("PEL_SI_SPAWN_CHILD")) spawn_child();
    g_main_loop_run(loop);
    instance.release();
  }
  g_main_loop_unref(loop);
  return 0;
}

/*
 * Runs the probe program as a child process and lets a test read its output, signal it and wait
 * for its end. The constructor starts it with pipes on standard output and standard error;
 * read_line and wait_exit each work against a deadline. The reaped_ flag records that the process
 * has been collected, which the destructor needs to know.
 */
#include "probe_process.hpp"

#include <glib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace pel::single_instance::testing {

ProbeProcess::ProbeProcess(const ProbeStart& start) {
  std::vector<std::string> args{PEL_SINGLE_INSTANCE_PROBE};
  args.insert(args.end(), start.args.begin(), start.args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so args must be complete before this loop and
  // outlive the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  gchar** envp = g_get_environ();
  for (const auto& [name, value] : start.env) {
    // An empty value removes the variable from the child's environment instead of setting it to
    // nothing.
    envp = value.empty() ? g_environ_unsetenv(envp, name.c_str())
                         : g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
  }
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD the exit status could not be collected with waitpid later.
  const gboolean spawned = g_spawn_async_with_pipes(
      start.cwd.empty() ? nullptr : start.cwd.c_str(), argv.data(), envp, G_SPAWN_DO_NOT_REAP_CHILD,
      nullptr, nullptr, &pid_, nullptr, &stdout_, &stderr_, &error);
  g_strfreev(envp);
  if (!spawned) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start the probe: " + message);
  }
}

ProbeProcess::~ProbeProcess() {
  // Once reaped, the process id may belong to another process, so it must not be signalled.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(stdout_);
  close(stderr_);
}

std::optional<std::string> ProbeProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // One read may bring several lines, so buffered text is served before the pipe is polled
    // again.
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // Rounded up, so that a remainder of 0.4 ms still polls for 1 ms instead of counting as
    // expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{stdout_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = read(stdout_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<int> ProbeProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(5ms);
    }
  }
  return exit_code_;
}

std::string ProbeProcess::read_stderr() {
  std::string text;
  char buffer[4096];
  // Reads until every writer has closed the pipe, so it blocks while the probe still runs.
  for (ssize_t n; (n = read(stderr_, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void ProbeProcess::send_signal(int signal_number) { kill(pid_, signal_number); }

}  // namespace pel::single_instance::testing

#pragma once
// Runs the probe program as a child process and reads what it says.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pel::single_instance::testing {

using namespace std::chrono_literals;

struct ProbeStart {
  std::vector<std::string> args;  // after the program path
  std::string cwd;
  // Set in the child's environment; an empty value removes the variable.
  std::map<std::string, std::string> env;
};

class ProbeProcess {
 public:
  explicit ProbeProcess(const ProbeStart& start);
  ~ProbeProcess();  // kills a child still running
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  // The next line on standard output, or nothing when none comes in time.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout = 5s);
  // The exit code (128 + signal when killed), or nothing while it still runs.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = 5s);
  // Everything written to standard error; call after the child has ended.
  std::string read_stderr();
  void send_signal(int signal_number);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int exit_code_ = 0;
  int stdout_ = -1;
  int stderr_ = -1;
  std::string pending_;
};

}  // namespace pel::single_instance::testing

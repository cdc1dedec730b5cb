#pragma once
// One instance of the program per user session. The first start holds a lock
// file and listens on a Unix-domain socket; a later start sends it its working
// directory and command line and then ends, so the running one can come to
// the front instead.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pel::single_instance {

// What a later start handed over: its working directory and its command line,
// the program path first.
struct HandOver {
  std::string cwd;
  std::vector<std::string> args;
};

// Runs on the default GLib main context, once for each hand-over received.
using HandOverCallback = std::function<void(const HandOver&)>;

// How long a later start waits for the running instance to take its message.
inline constexpr std::chrono::milliseconds kHandOverTimeout{10000};

enum class Role {
  // This process holds the lock and takes hand-overs: start on, and keep the
  // SingleInstance until the application ends.
  Primary,
  // Another instance runs and was sent this start's arguments (or the sending
  // failed, see `warning`): end the process with code 0 before any window opens.
  HandedOver,
  // Another instance holds the lock but does not listen yet, or the lock could
  // not be used at all: start on as an instance of its own.
  Independent,
};

struct Settings {
  std::chrono::milliseconds hand_over_timeout = kHandOverTimeout;
};

class SingleInstance {
 public:
  // Decides this start's role for the application `identifier` (a
  // reverse-domain name). Never fails: what goes wrong is told by `warning`.
  static SingleInstance acquire(const std::string& identifier, HandOverCallback on_hand_over,
                                Settings settings = {});

  SingleInstance(SingleInstance&&) noexcept;
  SingleInstance& operator=(SingleInstance&&) noexcept;
  ~SingleInstance();

  Role role() const;
  // Empty, or one line to report: the failed hand-over ("single_instance
  // failed to forward arguments …") or why the lock or socket is not used.
  const std::string& warning() const;

  // Stops listening and frees the lock, so that the next start becomes the
  // primary one. Call it on the application's exit event, before a restart
  // starts the new process. Done by the destructor as well.
  void release();

 private:
  struct State;
  explicit SingleInstance(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace pel::single_instance

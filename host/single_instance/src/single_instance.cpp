/*
 * Decides through a file lock which role a start takes. acquire() finds the paths, opens the lock
 * file and tries the lock without waiting: the winner keeps it and listens on the socket, and a
 * start that finds it held sends its working directory and command line there. Trouble with the
 * paths, the lock or the listening socket ends up as a warning text instead of an exception. The
 * outcome lives in State, which moves along with the handle.
 */
#include "pel/single_instance/single_instance.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "forward.hpp"
#include "hand_over.hpp"
#include "instance_paths.hpp"
#include "listener.hpp"
#include "unique_fd.hpp"

namespace pel::single_instance {
namespace {

// This start's working directory and command line, the program path first.
HandOver this_start() {
  HandOver start;
  gchar* cwd = g_get_current_dir();
  start.cwd = cwd;
  g_free(cwd);
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  // Each argument in this file ends with a NUL, so empty arguments survive and no extra one
  // appears at the end: "app\0\0x\0" gives "app", "" and "x".
  for (std::string arg; std::getline(in, arg, '\0');) start.args.push_back(arg);
  return start;
}

std::string system_error_text(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

}  // namespace

struct SingleInstance::State {
  // Stays Independent when acquire() cannot get as far as holding the lock or finding it held.
  Role role = Role::Independent;
  std::string warning;
  UniqueFd lock;
  // Declared after the lock so that it is destroyed first when a State goes without release(), as
  // on move assignment.
  std::unique_ptr<Listener> listener;

  // The socket goes before the lock, so a new primary's socket is never
  // removed by this one.
  void release() {
    listener.reset();
    // Closing the descriptor gives up the lock but leaves the file. Deleting it could let two
    // starts lock different files under the same name.
    lock.reset();
  }

  void become_primary(UniqueFd held_lock, const InstancePaths& paths, HandOverCallback callback) {
    role = Role::Primary;
    // Stored before the listener is made, since replacing the socket file is allowed to the lock's
    // holder alone; it is also kept if listening fails.
    lock = std::move(held_lock);
    try {
      listener = std::make_unique<Listener>(paths.socket, std::move(callback));
    } catch (const std::system_error& e) {
      // Still the only instance, but later starts find nobody to hand to.
      warning = e.what();
    }
  }

  void hand_over(const InstancePaths& paths, std::chrono::milliseconds timeout) {
    const std::string frame = encode_frame(kHandOverForm, encode_payload(this_start()));
    const Forwarding sent = forward(paths.socket, frame, timeout);
    switch (sent.outcome) {
      case Forwarding::Outcome::Delivered:
        role = Role::HandedOver;
        break;
      case Forwarding::Outcome::NobodyListens:
        role = Role::Independent;
        break;
      case Forwarding::Outcome::Failed:
        // The running instance may have taken the frame even though no answer came, so this start
        // does not count as independent.
        role = Role::HandedOver;
        warning = hand_over_failure_line(timeout, sent.error);
        break;
    }
  }
};

SingleInstance::SingleInstance(std::unique_ptr<State> state) : state_(std::move(state)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() { release(); }

SingleInstance SingleInstance::acquire(const std::string& identifier, HandOverCallback on_hand_over,
                                       Settings settings) {
  auto state = std::make_unique<State>();
  InstancePaths paths;
  try {
    paths = instance_paths(identifier);
  } catch (const std::exception& e) {
    state->warning = e.what();
    return SingleInstance(std::move(state));
  }
  // Close-on-exec, so that no program started from here inherits the lock.
  UniqueFd lock(open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) {
    state->warning = system_error_text("cannot open " + paths.lock.string(), errno);
  } else if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
    state->become_primary(std::move(lock), paths, std::move(on_hand_over));
  } else if (errno == EWOULDBLOCK) {
    state->hand_over(paths, settings.hand_over_timeout);
  } else {
    state->warning = system_error_text("cannot lock " + paths.lock.string(), errno);
  }
  return SingleInstance(std::move(state));
}

Role SingleInstance::role() const { return state_->role; }

const std::string& SingleInstance::warning() const { return state_->warning; }

void SingleInstance::release() {
  // A moved-from handle has no state. Repeating the call is harmless, and the role and warning
  // stay readable afterwards.
  if (state_) state_->release();
}

}  // namespace pel::single_instance

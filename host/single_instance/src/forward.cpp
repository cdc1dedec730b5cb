/*
 * Sends one frame to the instance listening on a Unix-domain socket and waits for its one-byte
 * answer. forward() connects, sends and waits in that order, and the helpers give 0 or an errno
 * value that it sorts into an outcome. Sending and waiting share one deadline, set before the
 * connect.
 */
#include "forward.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "unique_fd.hpp"
#include "unix_socket.hpp"

namespace pel::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

// Gives 0 once `fd` is ready for `events`, else the error; ETIMEDOUT when the
// deadline passes first.
int wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Rounded up, so 0.4 ms left becomes a wait of 1 ms instead of counting as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ETIMEDOUT;
    pollfd ready{fd, events, 0};
    const int n = poll(&ready, 1, static_cast<int>(left));
    // A hang-up or socket error also counts as ready; the send or recv that follows reports it.
    if (n > 0) return 0;
    if (n == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
}

bool retry(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

int send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if (const int error = wait_ready(fd, POLLOUT, deadline)) return error;
    // MSG_NOSIGNAL turns a closed peer into the error EPIPE; otherwise SIGPIPE would end the
    // process by default.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (retry(errno)) continue;
      return errno;
    }
    // send may take just part of the frame, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int await_answer(int fd, Clock::time_point deadline) {
  for (;;) {
    if (const int error = wait_ready(fd, POLLIN, deadline)) return error;
    char answer = 0;
    const ssize_t n = recv(fd, &answer, 1, 0);
    // The byte's value does not matter; its arrival is the answer.
    if (n == 1) return 0;
    if (n == 0) return ECONNRESET;  // closed without answering
    if (!retry(errno)) return errno;
  }
}

// A connect waits only while the listener's queue is full; it is bounded
// by the same limit.
int connect_within(int fd, const sockaddr_un& address, std::chrono::milliseconds timeout) {
  const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  // 1500 ms becomes 1 s and 500000 µs.
  const timeval limit{static_cast<time_t>(usec / 1000000), static_cast<suseconds_t>(usec % 1000000)};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  // On Linux a Unix-domain connect that runs into the send timeout fails with EAGAIN.
  return errno == EAGAIN || errno == EINPROGRESS ? ETIMEDOUT : errno;
}

}  // namespace

Forwarding forward(const std::filesystem::path& socket_path, std::string_view frame,
                   std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  sockaddr_un address{};
  if (!socket_address(socket_path, address)) return {Forwarding::Outcome::NobodyListens, ENAMETOOLONG};
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return {Forwarding::Outcome::Failed, errno};
  if (const int error = connect_within(fd.get(), address, timeout)) {
    // ENOENT means that there is no socket file, ECONNREFUSED that no one listens on it.
    const bool absent = error == ENOENT || error == ECONNREFUSED;
    return {absent ? Forwarding::Outcome::NobodyListens : Forwarding::Outcome::Failed, error};
  }
  // Set only after the connect, which relies on blocking up to its timeout; from here on
  // wait_ready does the waiting.
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  int error = send_all(fd.get(), frame, deadline);
  if (!error) error = await_answer(fd.get(), deadline);
  if (error) return {Forwarding::Outcome::Failed, error};
  return {Forwarding::Outcome::Delivered};
}

}  // namespace pel::single_instance

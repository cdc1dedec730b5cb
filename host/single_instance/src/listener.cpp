#include "listener.hpp"

#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "hand_over.hpp"
#include "unix_socket.hpp"

namespace pel::single_instance {
namespace {

constexpr int kBacklog = 16;

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

// One later start's connection until its frame is whole. A peer that never
// completes its frame is dropped after the time a sender waits at most.
struct Listener::Connection {
  Listener* owner;
  UniqueFd fd;
  FrameReader reader;
  guint watch = 0;
  guint timer = 0;

  ~Connection() {
    if (watch) g_source_remove(watch);
    if (timer) g_source_remove(timer);
  }
};

Listener::Listener(std::filesystem::path socket_path, HandOverCallback on_hand_over)
    : path_(std::move(socket_path)), on_hand_over_(std::move(on_hand_over)) {
  sockaddr_un address{};
  if (!socket_address(path_, address)) fail(ENAMETOOLONG, "cannot listen on " + path_.string());
  socket_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket_) fail(errno, "cannot create a socket");
  // The lock decides who is primary, so a socket found here is stale.
  if (unlink(path_.c_str()) != 0 && errno != ENOENT) fail(errno, "cannot remove " + path_.string());
  if (bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket_.get(), kBacklog) != 0) {
    fail(errno, "cannot listen on " + path_.string());
  }
  watch_ = g_unix_fd_add(socket_.get(), G_IO_IN, on_incoming, this);
}

Listener::~Listener() {
  g_source_remove(watch_);
  connections_.clear();
  socket_.reset();
  unlink(path_.c_str());
}

gboolean Listener::on_incoming(gint, GIOCondition, gpointer listener) {
  static_cast<Listener*>(listener)->accept_pending();
  return G_SOURCE_CONTINUE;
}

void Listener::accept_pending() {
  for (;;) {
    UniqueFd fd(accept4(socket_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EINTR) continue;
      return;
    }
    if (!same_user(fd.get())) continue;
    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->owner = this;
    c->fd = std::move(fd);
    c->watch = g_unix_fd_add(c->fd.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             on_readable, c);
    c->timer = g_timeout_add(static_cast<guint>(kHandOverTimeout.count()), on_stalled, c);
    connections_.emplace(c, std::move(connection));
  }
}

gboolean Listener::on_readable(gint fd, GIOCondition, gpointer connection) {
  auto* c = static_cast<Connection*>(connection);
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      switch (c->reader.feed({buffer, static_cast<std::size_t>(n)})) {
        case FrameReader::Status::NeedMore:
          continue;
        case FrameReader::Status::Complete:
          return c->owner->take_frame(c);
        case FrameReader::Status::TooLarge:
          break;
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return G_SOURCE_CONTINUE;
    }
    // Closed, failed or oversized before the frame was whole.
    c->watch = 0;
    c->owner->drop(c);
    return G_SOURCE_REMOVE;
  }
}

gboolean Listener::on_stalled(gpointer connection) {
  auto* c = static_cast<Connection*>(connection);
  c->timer = 0;
  c->owner->drop(c);
  return G_SOURCE_REMOVE;
}

// Every whole frame is answered as handled, one of an unknown form as well.
// The sender is let go before the callback runs, and nothing of this
// listener is touched after it, since the callback may end the listener.
gboolean Listener::take_frame(Connection* c) {
  const std::optional<HandOver> hand_over = decode_payload(c->reader.form(), c->reader.payload());
  (void)send(c->fd.get(), &kHandledAnswer, 1, MSG_NOSIGNAL);
  c->watch = 0;
  drop(c);
  const HandOverCallback callback = on_hand_over_;
  if (hand_over && callback) callback(*hand_over);
  return G_SOURCE_REMOVE;
}

void Listener::drop(Connection* c) { connections_.erase(c); }

}  // namespace pel::single_instance

/*
 * Runs a listener on one background thread that takes connections one at a time: read the request
 * head, note it, look up the route, send the reply. Tests call route and requests from their own
 * thread meanwhile, so mutex_ guards both maps. The socket is already listening when the
 * constructor returns, so url can be used at once.
 */
#include "loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace pel::updater::test {
namespace {

// send may take just part of the data, so the loop drops what went out and repeats. MSG_NOSIGNAL
// turns a client that hung up into an error return instead of a SIGPIPE that would end the test
// process; the rest is then given up.
void send_all(int connection, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// A head can arrive in several pieces, even with the blank line split between two, so the search
// covers all text so far. A client that closes early leaves a partial head.
std::string read_head(int connection) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

// "GET /latest.json HTTP/1.1" gives "/latest.json", with a query if there is one. An empty head
// gives an empty path, because npos + 1 wraps to 0.
std::string path_of(const std::string& head) {
  const std::size_t start = head.find(' ') + 1;
  return head.substr(start, head.find(' ', start) - start);
}

}  // namespace

LoopbackServer::LoopbackServer() {
  // A proxy configured for the test run must not see loopback requests.
  ::setenv("no_proxy", "127.0.0.1", 1);
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname reads it back, which works only after
  // bind.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("loopback server could not listen");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // The order is needed: the flag ends the loop, join waits until the thread has left it, and the
  // socket that serve polls is closed only then.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

void LoopbackServer::route(const std::string& path, Reply reply) {
  const std::lock_guard lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy, so the caller can read it without the lock while new requests arrive.
std::vector<std::string> LoopbackServer::requests(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto it = requests_.find(path);
  return it == requests_.end() ? std::vector<std::string>{} : it->second;
}

void LoopbackServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The 50 ms limit brings the loop back to stopping_ when nobody connects.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    answer(connection);
    ::close(connection);
  }
}

void LoopbackServer::answer(int connection) {
  const std::string head = read_head(connection);
  const std::string path = path_of(head);
  Reply reply{.status = 404, .body = "not here"};
  {
    // The lock covers just the map work; the reply is copied out, so a slow send does not hold up
    // the test. The head is stored before sending, so a client that has its reply finds its
    // request listed.
    const std::lock_guard lock(mutex_);
    requests_[path].push_back(head);
    if (const auto it = routes_.find(path); it != routes_.end()) reply = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nConnection: close\r\n";
  // A 204 reply has no body in HTTP, so both the length and the body are skipped.
  if (reply.content_length && reply.status != 204)
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  send_all(connection, out + "\r\n");
  // In pieces, so that a download sees several blocks.
  constexpr std::size_t kPiece = 16 * 1024;
  // substr shortens the last piece: a body of 40000 bytes goes out as 16384, 16384 and 7232.
  for (std::size_t at = 0; reply.status != 204 && at < reply.body.size(); at += kPiece) {
    send_all(connection, std::string_view(reply.body).substr(at, kPiece));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace pel::updater::test

#pragma once
// A small HTTP server on 127.0.0.1 with a random port, answering each path
// with a fixed reply and closing the connection after it.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pel::updater::test {

struct Reply {
  int status = 200;
  std::string body;
  // Without it the body ends when the connection closes.
  bool content_length = true;
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Paths without a route answer 404.
  void route(const std::string& path, Reply reply);
  std::string url(const std::string& path) const;
  // The request heads received so far, for `path` only.
  std::vector<std::string> requests(const std::string& path) const;

 private:
  void serve();
  void answer(int connection);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::map<std::string, std::vector<std::string>> requests_;
  std::thread thread_;
};

}  // namespace pel::updater::test

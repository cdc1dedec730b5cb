/*
 * Ties a descriptor to a single owner: a move leaves -1 in the source, so the descriptor is closed
 * once.
 */
#pragma once
// A file descriptor closed when its owner goes.

#include <unistd.h>

#include <utility>

namespace pel::single_instance {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // The source is emptied before reset() runs, so even a self-move keeps its descriptor open.
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace pel::single_instance

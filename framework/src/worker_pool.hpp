#pragma once
// A fixed pool of worker threads for host commands and asset requests.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pel::fw {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> work);
  // True when nothing is queued or running.
  bool idle();
  // Lets queued work finish and joins the threads; later submissions are dropped.
  void stop();

 private:
  void work_loop();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  unsigned running_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace pel::fw

/*
 * Runs submitted jobs on a fixed set of threads sharing one queue, which mutex_ guards together
 * with the stop flag and the running count. Workers take jobs in order and run them unlocked, and
 * stop() returns once the queue has drained.
 */
#include "worker_pool.hpp"

namespace pel::fw {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = 1;
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work_loop(); });
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::submit(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
  }
  ready_.notify_one();
}

bool WorkerPool::idle() {
  std::lock_guard lock(mutex_);
  return queue_.empty() && running_ == 0;
}

void WorkerPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

void WorkerPool::work_loop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue gets past the wait only when stopping, so jobs queued before stop() still
      // run.
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the removal, so idle() cannot miss a job between queue and
      // run.
      ++running_;
    }
    work();
    std::lock_guard lock(mutex_);
    --running_;
  }
}

}  // namespace pel::fw

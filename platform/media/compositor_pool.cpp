// Hands the tasks of one job to the helper threads and the caller through a
// shared counter, so a band that takes longer does not hold the others back.
#include "platform/media/compositor_pool.h"

#include <algorithm>

namespace bride {

// Shares the indices of one job between helper threads and the calling thread. run() publishes the
// task, its count and a new job number under the mutex, wakes the helpers and then takes indices
// itself from the shared counter, as they do. It returns once busy_ has dropped to zero, so the
// caller's task outlives the helpers' use of it.
WorkerPool::~WorkerPool() {
  stop();
}

void WorkerPool::setHelpers(int helpers) {
  helpers = std::max(0, helpers);
  if (helpers == helpers_) return;
  stop();
  helpers_ = helpers;
}

void WorkerPool::start() {
  stopping_ = false;
  threads_.reserve(static_cast<std::size_t>(helpers_));
  for (int i = 0; i < helpers_; ++i) threads_.emplace_back([this] { loop(); });
}

void WorkerPool::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a helper between testing its condition and going to sleep cannot
    // miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::take(const std::function<void(int)>& task, int count) {
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count;
       i = next_.fetch_add(1, std::memory_order_relaxed))
    task(i);
}

void WorkerPool::loop() {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* task;
    int count;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
      if (stopping_) return;
      seen = job_;
      task = task_;
      count = count_;
    }
    take(*task, count);
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) finished_.notify_one();
  }
}

void WorkerPool::run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (helpers_ == 0 || count == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  if (threads_.empty()) start();
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    count_ = count;
    // A helper counts itself off even when it wakes too late to get an index, so no helper still
    // holds this task when run() returns.
    busy_ = static_cast<int>(threads_.size());
    next_.store(0, std::memory_order_relaxed);
    ++job_;
  }
  wake_.notify_all();
  take(task, count);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return busy_ == 0; });
  task_ = nullptr;
}

}  // namespace bride

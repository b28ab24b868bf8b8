// The few threads that share out the pixel work of one frame. The game itself
// stays on its main thread: a job is handed out and waited for inside one call,
// so nothing the pool runs outlives the frame that asked for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bride {

class WorkerPool {
 public:
  // `helpers` threads besides the calling one, started on the first job that
  // has more than one task.
  explicit WorkerPool(int helpers = 0) : helpers_(helpers) {}
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int helpers() const { return helpers_; }
  // Takes effect on the next job; running helpers are stopped first.
  void setHelpers(int helpers);

  // Runs task(i) for every i in [0, count), on the helpers and the calling
  // thread, and returns once all have finished. Tasks must not throw.
  void run(int count, const std::function<void(int)>& task);

 private:
  void start();
  void stop();
  void loop();
  void take(const std::function<void(int)>& task, int count);

  int helpers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  int busy_ = 0;  // helpers not yet done with the current job
  std::uint64_t job_ = 0;
  bool stopping_ = false;
  std::atomic<int> next_{0};
};

}  // namespace bride

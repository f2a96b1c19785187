#pragma once
// A pool of threads fed from one queue. It grows a thread only when a job finds
// no idle thread, up to its maximum; with a keep-alive, a thread idle for that
// long retires. Both pools of the task runtime are made of it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/task_runtime.hpp"

namespace ombrel::runtime {

class ThreadPool {
 public:
  struct Options {
    std::size_t eager_threads = 0;  // started with the pool
    std::size_t max_threads = 1;
    std::optional<std::chrono::milliseconds> keep_alive;  // none: never retire
  };

  explicit ThreadPool(Options options);
  ~ThreadPool();  // shutdown()
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues `job` under number `id`. After shutdown, `on_cancel` runs at once
  // on the calling thread instead.
  void submit(TaskId id, std::function<void()> job, CancelHandler on_cancel);

  // Cancels queued jobs, waits for running ones and joins every thread.
  void shutdown();

  std::size_t thread_count() const;  // threads alive now
  std::size_t peak_thread_count() const;

 private:
  struct Entry {
    TaskId id;
    std::function<void()> job;
    CancelHandler on_cancel;
  };

  void start_thread_locked();
  void run(std::uint64_t slot);
  std::vector<std::thread> take_retired_locked();

  const Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  std::unordered_map<std::uint64_t, std::thread> threads_;
  std::vector<std::uint64_t> retired_;
  std::uint64_t next_slot_ = 0;
  std::size_t idle_ = 0;
  std::size_t peak_ = 0;
  bool stopping_ = false;
};

}  // namespace ombrel::runtime

/*
 * Keeps one process-wide Runtime of two ThreadPools, created under a mutex the first time anything
 * is spawned, and sends each spawn to the worker or blocking pool through a pointer-to-member.
 * Every submission takes a fresh id from an atomic counter before the runtime is looked up, so
 * work cancelled after a stop still gets its own number. Once shutdown sets the stopped flag, no
 * runtime is created again and later spawns only run their cancel handler.
 */
#include "runtime/task_runtime.hpp"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "runtime/thread_pool.hpp"

namespace ombrel::runtime {
namespace {

constexpr std::size_t kMaxBlockingThreads = 512;
constexpr std::chrono::seconds kBlockingKeepAlive{10};

struct Runtime {
  // Workers start all at once and never retire; the blocking pool starts empty, grows to 512
  // threads and drops any thread idle for ten seconds.
  explicit Runtime(std::size_t workers)
      : workers_pool({.eager_threads = workers, .max_threads = workers, .keep_alive = std::nullopt}),
        blocking_pool({.eager_threads = 0,
                       .max_threads = kMaxBlockingThreads,
                       .keep_alive = std::chrono::milliseconds(kBlockingKeepAlive)}) {}

  ThreadPool workers_pool;
  ThreadPool blocking_pool;
};

std::atomic<TaskId> next_id{1};
std::mutex runtime_mutex;
// Started on first use and never destroyed: threads may still run while the
// process exits, so it must outlive static destruction.
Runtime* runtime_instance = nullptr;
bool runtime_stopped = false;

Runtime* runtime() {
  std::lock_guard lock(runtime_mutex);
  // After shutdown the instance stays null, so submit cancels instead of starting a new runtime.
  if (runtime_instance == nullptr && !runtime_stopped) {
    runtime_instance = new Runtime(
        worker_count_from(std::getenv("OMBREL_WORKER_THREADS"), std::thread::hardware_concurrency()));
  }
  return runtime_instance;
}

TaskId submit(ThreadPool Runtime::*pool, std::function<void()> work, CancelHandler on_cancel) {
  const TaskId id = next_id.fetch_add(1, std::memory_order_relaxed);
  Runtime* rt = runtime();
  if (rt == nullptr) {
    if (on_cancel) on_cancel(id);
    return id;
  }
  (rt->*pool).submit(id, std::move(work), std::move(on_cancel));
  return id;
}

}  // namespace

std::size_t worker_count_from(const char* env_value, unsigned hardware_threads) {
  if (env_value != nullptr) {
    std::size_t count = 0;
    const char* end = env_value + std::strlen(env_value);
    // from_chars takes no sign or whitespace, and ptr == end refuses trailing text, so "8x", ""
    // and "0" all fall back to the processor count.
    const auto [ptr, error] = std::from_chars(env_value, end, count);
    if (error == std::errc() && ptr == end && count > 0) return count;
  }
  return hardware_threads > 0 ? hardware_threads : 1;
}

void spawn(std::function<void()> task) { submit(&Runtime::workers_pool, std::move(task), {}); }

TaskId spawn(std::function<void()> task, CancelHandler on_cancel) {
  return submit(&Runtime::workers_pool, std::move(task), std::move(on_cancel));
}

void spawn_blocking(std::function<void()> job) {
  submit(&Runtime::blocking_pool, std::move(job), {});
}

TaskId spawn_blocking(std::function<void()> job, CancelHandler on_cancel) {
  return submit(&Runtime::blocking_pool, std::move(job), std::move(on_cancel));
}

std::string cancelled_text(TaskId id) { return "task " + std::to_string(id) + " was cancelled"; }

void shutdown() {
  Runtime* rt = nullptr;
  {
    std::lock_guard lock(runtime_mutex);
    rt = runtime_instance;
    runtime_stopped = true;
  }
  if (rt == nullptr) return;
  // Workers first: a task that is still running may hand a job to the
  // blocking pool, which is still open for it.
  rt->workers_pool.shutdown();
  rt->blocking_pool.shutdown();
}

}  // namespace ombrel::runtime

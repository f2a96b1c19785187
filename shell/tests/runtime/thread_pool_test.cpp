/*
 * Checks how `ThreadPool` sizes itself, queues beyond its maximum, cancels on shutdown and retires
 * idle threads. Jobs block on a `Gate` so the test can read thread counts while they run, and
 * latches tell it when the jobs have started.
 */
#include "runtime/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel::runtime {
namespace {

// Holds jobs until the test opens it.
class Gate {
 public:
  void wait() { opened_.wait(); }
  void open() { promise_.set_value(); }

 private:
  std::promise<void> promise_;
  // Declared after `promise_` so the promise exists before its future is taken; the shared future
  // lets many jobs wait on one `open()`, which may be called only once.
  std::shared_future<void> opened_ = promise_.get_future().share();
};

TEST(ThreadPool, GrowsOnlyAsJobsArrive) {
  ThreadPool pool({.eager_threads = 0, .max_threads = 16, .keep_alive = std::nullopt});
  EXPECT_EQ(pool.thread_count(), 0u);

  Gate gate;
  std::latch all_running(3);
  for (TaskId id = 1; id <= 3; ++id) {
    pool.submit(id, [&] { all_running.count_down(); gate.wait(); }, {});
  }
  // Each job blocks in the gate and never frees its thread, so three jobs running together need
  // three threads.
  all_running.wait();  // three jobs block at once, so three threads exist
  EXPECT_EQ(pool.thread_count(), 3u);
  gate.open();
  pool.shutdown();
  // Read after shutdown, since `thread_count` is 0 by then, as the shutdown test shows.
  EXPECT_EQ(pool.peak_thread_count(), 3u);
}

TEST(ThreadPool, QueuesBeyondItsMaximumAndRunsEverything) {
  ThreadPool pool({.eager_threads = 0, .max_threads = 4, .keep_alive = std::nullopt});
  Gate gate;
  std::latch four_running(4);
  std::atomic<int> started{0};
  std::latch all_finished(10);
  for (TaskId id = 1; id <= 10; ++id) {
    pool.submit(id, [&] {
      // Only the first four starters count down, since counting a latch below zero is undefined;
      // the other six stay queued until the gate opens.
      if (started.fetch_add(1) < 4) four_running.count_down();
      gate.wait();
      all_finished.count_down();
    }, {});
  }
  four_running.wait();
  // Ten jobs were submitted, but the maximum caps the threads at four.
  EXPECT_EQ(pool.thread_count(), 4u);
  gate.open();
  all_finished.wait();
  pool.shutdown();
  EXPECT_EQ(pool.peak_thread_count(), 4u);
}

TEST(ThreadPool, EagerThreadsStartWithThePool) {
  ThreadPool pool({.eager_threads = 3, .max_threads = 3, .keep_alive = std::nullopt});
  EXPECT_EQ(pool.thread_count(), 3u);
}

TEST(ThreadPool, ShutdownCancelsQueuedJobsAndWaitsForRunningOnes) {
  // With one thread, jobs 2 and 3 can only wait in the queue behind job 1.
  ThreadPool pool({.eager_threads = 0, .max_threads = 1, .keep_alive = std::nullopt});
  Gate gate;
  std::latch first_running(1);
  std::atomic<bool> first_done{false};
  std::mutex mutex;
  std::vector<TaskId> cancelled;
  std::atomic<int> later_ran{0};
  const auto record = [&](TaskId id) { std::lock_guard lock(mutex); cancelled.push_back(id); };

  pool.submit(1, [&] { first_running.count_down(); gate.wait(); first_done = true; }, record);
  first_running.wait();
  pool.submit(2, [&] { ++later_ran; }, record);
  pool.submit(3, [&] { ++later_ran; }, record);

  // `shutdown` blocks until job 1 ends, and job 1 ends only after `gate.open()` below, so it must
  // run on another thread.
  std::thread stopper([&] { pool.shutdown(); });
  // The queued jobs are cancelled while the first one still runs.
  for (;;) {
    std::lock_guard lock(mutex);
    if (cancelled.size() == 2) break;
  }
  EXPECT_FALSE(first_done.load());
  gate.open();
  stopper.join();

  EXPECT_TRUE(first_done.load());
  EXPECT_EQ(later_ran.load(), 0);
  // Queued jobs are cancelled in the order they were submitted.
  EXPECT_EQ(cancelled, (std::vector<TaskId>{2, 3}));
  EXPECT_EQ(pool.thread_count(), 0u);

  pool.submit(4, [&] { ++later_ran; }, record);  // after shutdown: cancelled at once
  // After shutdown, `submit` calls the cancel callback before it returns, so job 4 is already
  // recorded.
  EXPECT_EQ(cancelled.back(), 4u);
  EXPECT_EQ(later_ran.load(), 0);
}

TEST(ThreadPool, IdleThreadsRetireAndNewJobsStillRun) {
  // A 1 ms keep-alive lets the idle thread exit quickly; the loop below waits until it has.
  ThreadPool pool({.eager_threads = 0, .max_threads = 4, .keep_alive = std::chrono::milliseconds(1)});
  std::promise<void> ran;
  pool.submit(1, [&] { ran.set_value(); }, {});
  ran.get_future().wait();
  while (pool.thread_count() != 0) std::this_thread::yield();

  std::promise<void> ran_again;
  pool.submit(2, [&] { ran_again.set_value(); }, {});  // also joins the retired thread
  ran_again.get_future().wait();
  pool.shutdown();
}

}  // namespace
}  // namespace ombrel::runtime

#include "runtime/task_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <set>
#include <mutex>

namespace ombrel::runtime {
namespace {

TEST(TaskRuntime, WorkerCountComesFromProcessorsOrEnvironment) {
  struct Case { const char* env; unsigned hardware; std::size_t expected; };
  const Case cases[] = {
      {nullptr, 8, 8}, {nullptr, 0, 1}, {"3", 8, 3}, {"1", 8, 1},
      {"0", 8, 8},     {"", 8, 8},      {"x", 8, 8}, {"4x", 8, 8}, {"-2", 8, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(worker_count_from(c.env, c.hardware), c.expected) << (c.env ? c.env : "(unset)");
  }
}

TEST(TaskRuntime, CancellationText) {
  EXPECT_EQ(cancelled_text(7), "task 7 was cancelled");
}

// One test uses the process-wide runtime from start to shutdown, since
// shutdown is final.
TEST(TaskRuntime, ProcessRuntimeRunsTasksAndJobsThenCancelsAfterShutdown) {
  constexpr int kTasks = 200;
  std::latch done(2 * kTasks);
  std::atomic<int> runs{0};
  std::mutex mutex;
  std::set<TaskId> ids;
  for (int i = 0; i < kTasks; ++i) {
    const TaskId task = spawn([&] { ++runs; done.count_down(); }, [](TaskId) { FAIL(); });
    const TaskId job = spawn_blocking([&] { ++runs; done.count_down(); }, [](TaskId) { FAIL(); });
    std::lock_guard lock(mutex);
    ids.insert(task);
    ids.insert(job);
  }
  done.wait();
  EXPECT_EQ(runs.load(), 2 * kTasks);
  EXPECT_EQ(ids.size(), 2u * kTasks);  // every piece of work has its own number

  // A task may hand work to the blocking pool and answer from there.
  std::promise<int> answer;
  spawn([&] { spawn_blocking([&] { answer.set_value(42); }); });
  EXPECT_EQ(answer.get_future().get(), 42);

  shutdown();
  std::string text;
  const TaskId late = spawn_blocking([] { FAIL(); }, [&](TaskId id) { text = cancelled_text(id); });
  EXPECT_EQ(text, cancelled_text(late));
  text.clear();
  const TaskId late_task = spawn([] { FAIL(); }, [&](TaskId id) { text = cancelled_text(id); });
  EXPECT_EQ(text, cancelled_text(late_task));
}

}  // namespace
}  // namespace ombrel::runtime

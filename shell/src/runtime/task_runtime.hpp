#pragma once
// The asynchronous task runtime of the process: a pool of workers for short
// tasks and a pool of blocking threads for jobs that wait on the outside world.
//
// Workers: one per logical processor (at least one); the environment variable
// OMBREL_WORKER_THREADS (a positive integer) overrides the count.
// Blocking pool: up to 512 threads, started one by one as jobs arrive; a thread
// that has been idle for ten seconds retires.
// The process-wide runtime starts on first use and runs until `shutdown`.

#include <cstdint>
#include <functional>
#include <string>

namespace ombrel::runtime {

// Every task and job gets a number of its own, counted from 1.
using TaskId = std::uint64_t;

// Called instead of the task when the runtime shuts down before it started.
using CancelHandler = std::function<void(TaskId)>;

void spawn(std::function<void()> task);
TaskId spawn(std::function<void()> task, CancelHandler on_cancel);

void spawn_blocking(std::function<void()> job);
TaskId spawn_blocking(std::function<void()> job, CancelHandler on_cancel);

// "task N was cancelled": the answer for work that never ran.
std::string cancelled_text(TaskId id);

// Stops the process-wide runtime: tasks and jobs that have not started are
// cancelled (their handlers run), running ones are waited for, and later
// spawns are cancelled at once. Does nothing when the runtime never started.
void shutdown();

// The worker count of the process-wide runtime, from the processor count and
// the environment (exposed for tests).
std::size_t worker_count_from(const char* env_value, unsigned hardware_threads);

}  // namespace ombrel::runtime

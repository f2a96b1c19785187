#pragma once
// Work for the workers of the task pool (one per logical processor, at
// least one), started on first use.

#include <functional>

namespace ombrel::app {

void spawn_worker_task(std::function<void()> task);

}  // namespace ombrel::app

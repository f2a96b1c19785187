/*
 * Posts each task onto one asio thread pool, shared by the process and built on the first call.
 */
#include "app/worker_tasks.hpp"

#include <algorithm>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace ombrel::app {

void spawn_worker_task(std::function<void()> task) {
  // hardware_concurrency may return 0 when it is unknown, and max keeps at least one worker.
  static asio::thread_pool pool(std::max(1u, std::thread::hardware_concurrency()));
  asio::post(pool, std::move(task));
}

}  // namespace ombrel::app

#include "runtime/thread_pool.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace ombrel::runtime {

ThreadPool::ThreadPool(Options options) : options_(options) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < options_.eager_threads && i < options_.max_threads; ++i) {
    start_thread_locked();
  }
}

ThreadPool::~ThreadPool() { shutdown(); }

void ThreadPool::submit(TaskId id, std::function<void()> job, CancelHandler on_cancel) {
  std::vector<std::thread> retired;
  {
    std::unique_lock lock(mutex_);
    if (stopping_) {
      lock.unlock();
      if (on_cancel) on_cancel(id);
      return;
    }
    queue_.push_back(Entry{id, std::move(job), std::move(on_cancel)});
    // Each idle thread takes one queued job; start another only when the
    // queue outnumbers them.
    if (queue_.size() > idle_ && threads_.size() < options_.max_threads) {
      start_thread_locked();
    }
    if (idle_ > 0) wake_.notify_one();
    retired = take_retired_locked();
  }
  for (auto& thread : retired) thread.join();
}

void ThreadPool::start_thread_locked() {
  const std::uint64_t slot = next_slot_++;
  try {
    threads_.emplace(slot, std::thread([this, slot] { run(slot); }));
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "OS can't spawn worker thread: %s\n", error.code().message().c_str());
    std::abort();
  }
  if (threads_.size() > peak_) peak_ = threads_.size();
}

void ThreadPool::run(std::uint64_t slot) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      Entry entry = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      entry.job();
      entry = {};  // release what the job captured before waiting again
      lock.lock();
      continue;
    }
    if (stopping_) break;
    ++idle_;
    bool woken = true;
    const auto ready = [this] { return !queue_.empty() || stopping_; };
    if (options_.keep_alive) {
      woken = wake_.wait_for(lock, *options_.keep_alive, ready);
    } else {
      wake_.wait(lock, ready);
    }
    --idle_;
    if (!woken) {
      // Idle for the whole keep-alive: retire; the next submit or the
      // shutdown joins this thread.
      retired_.push_back(slot);
      return;
    }
  }
}

std::vector<std::thread> ThreadPool::take_retired_locked() {
  std::vector<std::thread> done;
  for (const std::uint64_t slot : retired_) {
    auto found = threads_.find(slot);
    done.push_back(std::move(found->second));
    threads_.erase(found);
  }
  retired_.clear();
  return done;
}

void ThreadPool::shutdown() {
  std::deque<Entry> cancelled;
  std::unordered_map<std::uint64_t, std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    cancelled.swap(queue_);
    wake_.notify_all();
  }
  for (auto& entry : cancelled) {
    if (entry.on_cancel) entry.on_cancel(entry.id);
  }
  // Running jobs finish; no thread takes a new one once the flag is set and
  // the queue is empty. Threads are only ever added under the flag's lock,
  // so the set is final now.
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
    retired_.clear();
  }
  for (auto& [slot, thread] : threads) thread.join();
}

std::size_t ThreadPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_.size() - retired_.size();
}

std::size_t ThreadPool::peak_thread_count() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

}  // namespace ombrel::runtime

#pragma once
// Running work on the GTK main thread from any thread.

#include <functional>

namespace ombrel::linux_shell {

// Queues `fn` to run on the main loop (never runs it inline).
void post_to_main_thread(std::function<void()> fn);

}  // namespace ombrel::linux_shell

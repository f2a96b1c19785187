#pragma once
// Running work on the GTK main thread from any thread, and serving its loop
// while the main thread waits for something.

#include <glib.h>

#include <functional>

namespace ombrel::linux_shell {

// Queues `fn` to run on the main loop (never runs it inline).
void post_to_main_thread(std::function<void()> fn);

// On the main thread, while the loop is not (yet, or any more) running:
// serves the main loop until `done()` or until `until` (monotonic
// microseconds) has passed; whether `done()` came true.
bool serve_main_loop_until(const std::function<bool()>& done, gint64 until);

}  // namespace ombrel::linux_shell

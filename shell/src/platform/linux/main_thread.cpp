/*
 * Lets any thread queue work onto GLib's default main context. It also lets the main thread turn
 * that context by hand while it waits on a condition with a deadline.
 */
#include "platform/linux/main_thread.hpp"

#include <glib.h>

#include <algorithm>

namespace ombrel::linux_shell {

// The idle source owns the heap copy. The callback runs it once, G_SOURCE_REMOVE drops the source,
// and the destroy notify then deletes the copy, also when the source goes without having run.
void post_to_main_thread(std::function<void()> fn) {
  auto* task = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool serve_main_loop_until(const std::function<bool()>& done, gint64 until) {
  // Wakes the loop at least this often to look at `done()` and the time.
  constexpr gint64 kLookMicroseconds = 20'000;
  while (!done()) {
    const gint64 left = until - g_get_monotonic_time();
    if (left <= 0) return false;
    // The timeout is in milliseconds, rounded up by one so it is never zero. With 7,500 µs left it
    // is 8 ms; with 300,000 µs left the 20 ms cap applies, giving 21 ms.
    g_autoptr(GSource) wake = g_timeout_source_new(static_cast<guint>(std::min(left, kLookMicroseconds) / 1000 + 1));
    g_source_set_callback(wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(wake, nullptr);
    // Blocks until some source is ready, bounded by the wake source. Destroying the wake source
    // afterwards keeps unfired ones from piling up on the context.
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(wake);
  }
  return true;
}

}  // namespace ombrel::linux_shell

#include "platform/linux/window_close.hpp"

#include <string>

#include "platform/linux/asset_scheme.hpp"

namespace ombrel::linux_shell {
namespace {

// How long each step may take at most before the close goes on without it.
constexpr guint kStepBoundSeconds = 10;

// Run in the empty document that replaces the page. Its request travels to
// the storage behind every local-storage write the page made, over the same
// connection, and is answered from the same queue: once it resolves, the
// storage holds them all. (The web view's own answers travel apart and may
// overtake writes still on their way.)
constexpr const char* kStorageBarrier = "await indexedDB.databases(); return true;";

// Where a close is: each step ends at its answer or at its bound.
enum class Step {
  unloading_page,    // the page runs its "pagehide" and "unload" handlers
  flushing_storage,  // every write the page made reaches the storage
  destroyed,         // the window is gone and `closed` has run
};

struct Closing {
  MainWindow main;
  std::function<void()> closed;
  gulong load_handler = 0;
  gulong fail_handler = 0;
  guint timer = 0;
  Step step = Step::unloading_page;
};

void destroy_window(Closing* c);
void flush_storage(Closing* c);

void stop_waiting(Closing* c) {
  if (c->timer) g_source_remove(c->timer);
  c->timer = 0;
  if (c->load_handler) g_signal_handler_disconnect(c->main.view, c->load_handler);
  if (c->fail_handler) g_signal_handler_disconnect(c->main.view, c->fail_handler);
  c->load_handler = c->fail_handler = 0;
}

gboolean on_step_timeout(gpointer data) {
  auto* c = static_cast<Closing*>(data);
  c->timer = 0;
  if (c->step == Step::unloading_page) {
    flush_storage(c);
  } else {
    destroy_window(c);
  }
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) flush_storage(static_cast<Closing*>(data));
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  flush_storage(static_cast<Closing*>(data));
  return FALSE;
}

void flush_storage(Closing* c) {
  if (c->step != Step::unloading_page) return;
  stop_waiting(c);
  c->step = Step::flushing_storage;
  c->timer = g_timeout_add_seconds(kStepBoundSeconds, on_step_timeout, c);
  webkit_web_view_call_async_javascript_function(
      c->main.view, kStorageBarrier, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer user) {
        // A failed barrier (no storage to ask) leaves nothing to wait for.
        g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, nullptr);
        auto* c = static_cast<Closing*>(user);
        destroy_window(c);  // unless the bound has passed and did so already
        delete c;           // nothing else refers to it any more
      },
      c);
}

void destroy_window(Closing* c) {
  if (c->step == Step::destroyed) return;  // the answer came after the bound: nothing left to do
  stop_waiting(c);
  c->step = Step::destroyed;
  gtk_widget_destroy(GTK_WIDGET(c->main.window));
  auto closed = std::move(c->closed);
  closed();
}

}  // namespace

void close_keeping_storage(const MainWindow& main, std::function<void()> closed) {
  auto* c = new Closing{main, std::move(closed)};
  gtk_widget_hide(GTK_WIDGET(main.window));
  c->load_handler = g_signal_connect(main.view, "load-changed", G_CALLBACK(on_load_changed), c);
  c->fail_handler = g_signal_connect(main.view, "load-failed", G_CALLBACK(on_load_failed), c);
  c->timer = g_timeout_add_seconds(kStepBoundSeconds, on_step_timeout, c);
  // Leaving the page runs its "pagehide" and "unload" handlers. The empty
  // document that follows has the page's origin, so it may ask the storage.
  webkit_web_view_load_html(main.view, "<!doctype html>", std::string(kAppStartUrl).c_str());
}

}  // namespace ombrel::linux_shell

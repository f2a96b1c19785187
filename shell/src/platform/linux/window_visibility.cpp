#include "platform/linux/window_visibility.hpp"

namespace ombrel::linux_shell {
namespace {

// The X server computes a window's visibility ignoring its own subwindows, so
// the view's window never makes the toplevel look obscured.
gboolean on_visibility(GtkWidget* toplevel, GdkEvent* event, gpointer data) {
  GtkWidget* view = GTK_WIDGET(data);
  const bool shows = event->visibility.state != GDK_VISIBILITY_FULLY_OBSCURED;
  if (shows == static_cast<bool>(gtk_widget_get_child_visible(view))) return FALSE;
  GtkWindow* window = GTK_WINDOW(toplevel);
  if (shows) {
    gtk_widget_set_child_visible(view, TRUE);
    // Taking the view out drops the window's focus from it; it gets it back.
    if (g_object_get_data(G_OBJECT(view), "ombrel-had-focus")) gtk_window_set_focus(window, view);
    g_object_set_data(G_OBJECT(view), "ombrel-had-focus", nullptr);
  } else {
    g_object_set_data(G_OBJECT(view), "ombrel-had-focus",
                      GINT_TO_POINTER(gtk_window_get_focus(window) == view));
    gtk_widget_set_child_visible(view, FALSE);
  }
  return FALSE;
}

}  // namespace

void follow_window_visibility(GtkWindow* window, WebKitWebView* view) {
  gtk_widget_add_events(GTK_WIDGET(window), GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect_object(window, "visibility-notify-event", G_CALLBACK(on_visibility), view,
                          G_CONNECT_DEFAULT);
}

}  // namespace ombrel::linux_shell

#include "platform/linux/window_present.hpp"

#include <gdk/gdkx.h>

#include <cstdlib>

namespace ombrel::linux_shell {
namespace {

// The user's time of the launch, carried in its startup id as "_TIME<n>".
guint32 time_of(const std::string& startup_id) {
  const auto at = startup_id.rfind("_TIME");
  if (at == std::string::npos) return GDK_CURRENT_TIME;
  return static_cast<guint32>(std::strtoul(startup_id.c_str() + at + 5, nullptr, 10));
}

}  // namespace

std::string launch_startup_id() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return {};
  const gchar* id = gdk_x11_display_get_startup_notification_id(display);
  return id ? id : "";
}

void present_window(GtkWindow* window, const std::string& startup_id) {
  guint32 time = time_of(startup_id);
  if (!startup_id.empty()) gtk_window_set_startup_id(window, startup_id.c_str());
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // Without the launch's own time, the display's current time: a window
  // manager that keeps older requests from taking the focus lets it pass.
  if (time == GDK_CURRENT_TIME && gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
  gtk_window_deiconify(window);
  gtk_window_present_with_time(window, time);
}

}  // namespace ombrel::linux_shell

/*
 * Reads the GTK window, its GDK window, the display's monitors and the pointer, converting every
 * logical coordinate to physical pixels by a scale factor. query_window_state first fills sizes
 * and positions from GTK and, once the window is realized, replaces them with the frame extents
 * and the on-screen origin. Monitors are listed in display order, and the one that holds the
 * window is marked current.
 */
#include "platform/linux/window_queries.hpp"

#include <cmath>
#include <cstring>

namespace ombrel::linux_shell {
namespace {

// Widens to 64 bits before multiplying, so a large coordinate times the scale cannot overflow int;
// 1920 logical at scale 2 gives 3840.
std::int64_t px(int logical, int scale) { return std::int64_t{logical} * scale; }

// Dark when the application prefers a dark theme or the theme name ends in "-dark"; "light" when
// there are no settings.
std::string theme_name() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return "light";
  gboolean prefer_dark = FALSE;
  g_autofree gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &name, nullptr);
  const bool dark = prefer_dark || (name && g_str_has_suffix(name, "-dark"));
  return dark ? "dark" : "light";
}

}  // namespace

// A null window yields a default-constructed state.
app::WindowState query_window_state(GtkWindow* window, GtkWidget* view) {
  app::WindowState s;
  if (!window) return s;
  auto* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  s.scale_factor = scale;
  s.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
  int w = 0, h = 0, x = 0, y = 0;
  gtk_window_get_size(window, &w, &h);
  s.inner_size = {px(w, scale), px(h, scale)};
  gtk_window_get_position(window, &x, &y);
  s.outer_position = {px(x, scale), px(y, scale)};
  // Until a GDK window exists there are no frame extents, so outer and inner values start equal
  // and stay so.
  s.outer_size = s.inner_size;
  s.inner_position = s.outer_position;
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
    GdkRectangle frame{};
    // Frame extents include the window manager's decorations, so the outer size can exceed the
    // inner size.
    gdk_window_get_frame_extents(gdk, &frame);
    s.outer_position = {px(frame.x, scale), px(frame.y, scale)};
    s.outer_size = {px(frame.width, scale), px(frame.height, scale)};
    int ox = 0, oy = 0;
    // The origin is the client area's top-left corner on screen, reported as the inner position.
    gdk_window_get_origin(gdk, &ox, &oy);
    s.inner_position = {px(ox, scale), px(oy, scale)};
    const GdkWindowState state = gdk_window_get_state(gdk);
    s.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    s.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    s.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
  }
  s.maximized = gtk_window_is_maximized(window);
  s.focused = gtk_window_is_active(window);
  s.visible = gtk_widget_get_visible(widget);
  s.decorated = gtk_window_get_decorated(window);
  s.resizable = gtk_window_get_resizable(window);
  s.maximizable = s.resizable;
  s.minimizable = true;
  s.closable = gtk_window_get_deletable(window);
  s.enabled = gtk_widget_is_sensitive(widget);
  s.theme = theme_name();
  // The allocation places the view relative to its parent, not the screen.
  if (view) {
    GtkAllocation a{};
    gtk_widget_get_allocation(view, &a);
    s.webview_size = {px(a.width, scale), px(a.height, scale)};
    s.webview_position = {px(a.x, scale), px(a.y, scale)};
  }
  return s;
}

std::vector<app::MonitorInfo> query_monitors(GtkWindow* window) {
  std::vector<app::MonitorInfo> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  // Stays null when the window is absent or unrealized, so then no monitor is marked current.
  GdkMonitor* current = nullptr;
  if (window && gtk_widget_get_window(GTK_WIDGET(window))) {
    current = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(window)));
  }
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{}, work{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work);
    app::MonitorInfo info;
    const char* model = gdk_monitor_get_model(monitor);
    // A monitor without a model name gets a 1-based fallback such as "monitor 1".
    info.name = model ? model : "monitor " + std::to_string(i + 1);
    info.position = {px(geometry.x, scale), px(geometry.y, scale)};
    info.size = {px(geometry.width, scale), px(geometry.height, scale)};
    info.work_position = {px(work.x, scale), px(work.y, scale)};
    info.work_size = {px(work.width, scale), px(work.height, scale)};
    info.scale_factor = scale;
    // A lone monitor counts as primary even when the display names none.
    info.primary = gdk_monitor_is_primary(monitor) || (count == 1);
    info.current = monitor == current;
    monitors.push_back(std::move(info));
  }
  return monitors;
}

std::optional<app::PhysicalPosition> query_cursor_position(GtkWindow* window) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // Scaled by the window's factor, or by 1 without a window, not by the factor of the monitor
  // under the pointer.
  const int scale = window ? gtk_widget_get_scale_factor(GTK_WIDGET(window)) : 1;
  return app::PhysicalPosition{px(x, scale), px(y, scale)};
}

}  // namespace ombrel::linux_shell

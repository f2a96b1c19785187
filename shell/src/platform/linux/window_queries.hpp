#pragma once
// The main window's state, monitors and pointer as the window and web-view
// commands report them (physical pixels).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

#include "app/shell_host.hpp"

namespace ombrel::linux_shell {

app::WindowState query_window_state(GtkWindow* window, GtkWidget* view);
std::vector<app::MonitorInfo> query_monitors(GtkWindow* window);
std::optional<app::PhysicalPosition> query_cursor_position(GtkWindow* window);

}  // namespace ombrel::linux_shell

#pragma once
// Bringing a window to the front for a later launch: restored when
// minimized, raised and given the keyboard focus.

#include <gtk/gtk.h>

#include <string>

namespace ombrel::linux_shell {

// This launch's startup-notification id (empty when it was started without
// one); read once GTK is up.
std::string launch_startup_id();

// Presents `window` on behalf of the launch whose startup id is `startup_id`
// (may be empty), ending that launch's startup notification.
void present_window(GtkWindow* window, const std::string& startup_id);

}  // namespace ombrel::linux_shell

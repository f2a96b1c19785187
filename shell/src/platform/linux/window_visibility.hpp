#pragma once
// A web view shows nothing while other windows cover its window completely,
// yet WebKitGTK under X11 only notices a minimized or unmapped window: its
// page would keep drawing frames (and running animation frame callbacks)
// that nobody sees.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace ombrel::linux_shell {

// Takes `view` out of `window` (unmapped, so its page is hidden and draws no
// frames) while the X server reports `window` fully obscured, and brings it
// back as soon as any part of the window shows. Call before the window is
// realized. Under a compositing window manager X reports no obscuring, and
// the view simply stays.
void follow_window_visibility(GtkWindow* window, WebKitWebView* view);

}  // namespace ombrel::linux_shell

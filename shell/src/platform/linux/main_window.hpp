#pragma once
// The main window "main": a GtkWindow with one WebKitWebView filling it,
// showing the application origin.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "core/app_context.hpp"
#include "platform/linux/invoke_transport.hpp"

namespace ombrel::linux_shell {

// The web context of the main window's web view: one profile
// (local storage among it) in `data_folder`, the asset scheme serving
// `bundle`, the bridge's scheme and silent downloads (whose failures are
// told in dialogs titled `product_name`).
WebKitWebContext* create_web_context(const std::string& data_folder, const AssetBundle& bundle,
                                     InvokeTransport& transport, const std::string& product_name);

struct MainWindowOptions {
  std::string title;
  WindowConfig window;       // sizes (logical pixels), maximized, background
  WebKitWebContext* context = nullptr;  // from create_web_context
  std::string bridge_script; // with the launch's invoke key
  std::string addon_script;  // the desktop add-on script (main frame only)
  InvokeTransport* transport = nullptr;
  const WindowIcon* icon = nullptr;  // absent: no icon of its own
};

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Creates, shows and starts loading a main window. What closing it does is
// the caller's (its "delete-event").
MainWindow create_main_window(const MainWindowOptions& options);

}  // namespace ombrel::linux_shell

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

struct MainWindowSpec {
  std::string title;
  WindowConfig window;       // sizes (logical pixels), maximized, background
  std::string data_folder;   // the web view's data and cache folder
  std::string bridge_script; // with the launch's invoke key
  std::string addon_script;  // the desktop add-on script (main frame only)
  const AssetBundle* bundle = nullptr;
  InvokeTransport* transport = nullptr;
  const WindowIcon* icon = nullptr;  // absent: no icon of its own
};

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Creates, shows and starts loading the window. Closing it quits the main loop.
MainWindow create_main_window(const MainWindowSpec& spec);

}  // namespace ombrel::linux_shell

#pragma once
// Something a build attaches to the shell from outside (the test build's
// control socket). The program itself attaches nothing.

#include <string>

#include "platform/linux/main_window.hpp"

namespace ombrel::linux_shell {

class ShellExtension {
 public:
  virtual ~ShellExtension() = default;
  // GTK is up.
  virtual void started() = 0;
  // The main window exists and has begun loading.
  virtual void main_window_created(const MainWindow& main) = 0;
  // The main window is closing: it is hidden and goes away soon.
  virtual void main_window_closing(const MainWindow& main) = 0;
  // Where to look for the web view runtime instead of its installed folder.
  virtual std::string web_process_folder() const { return {}; }
};

}  // namespace ombrel::linux_shell

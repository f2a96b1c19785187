#pragma once
// Something a build attaches to the shell from outside (the test build's
// control socket). The program itself attaches nothing.

#include "platform/linux/main_window.hpp"

namespace ombrel::linux_shell {

class ShellExtension {
 public:
  virtual ~ShellExtension() = default;
  // GTK is up; `main` is filled in when the main window exists and stays
  // valid as long as the shell.
  virtual void started(const MainWindow& main) = 0;
  // The main window exists and has begun loading.
  virtual void main_window_created(const MainWindow& main) = 0;
};

}  // namespace ombrel::linux_shell

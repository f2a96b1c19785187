#include "shell_desktop.hpp"

#include <utility>

namespace ombrel::shell_test {

ShellProcess ShellDesktop::launch(std::map<std::string, std::string> extra_env) const {
  ShellProcess shell(display, user, std::move(extra_env));
  shell.wait_for_deadline_page();
  return shell;
}

::testing::AssertionResult closes_with(ShellProcess& shell, int code) {
  shell.request({{"op", "close"}});
  const int exit_code = shell.wait_exit(60s);
  if (exit_code == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "closed, the process ended with " << exit_code
                                       << " (expected " << code << ")\n"
                                       << shell.error_output();
}

}  // namespace ombrel::shell_test

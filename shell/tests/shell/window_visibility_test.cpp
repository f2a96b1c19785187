// A main window that other windows cover completely shows nothing, so its
// page is hidden (and draws no frames) until any part of it shows again.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace ombrel::shell_test {
namespace {

Json visibility(ShellProcess& shell) { return shell.eval("return document.visibilityState"); }

bool becomes(ShellProcess& shell, const std::string& state) {
  return wait_until([&] { return visibility(shell) == state; });
}

TEST(ShellWindowVisibility, ACoveredWindowsPageIsHiddenUntilAnyPartOfItShows) {
  TempDir root;
  Display display;
  UserFolders user(root);
  ShellProcess shell(display, user);
  shell.wait_for_deadline_page();
  ASSERT_TRUE(becomes(shell, "visible"));
  auto focused = [&] { return shell.eval("return document.hasFocus()") == true; };
  ASSERT_TRUE(wait_until(focused));

  struct Step {
    Json request;
    const char* state;
  };
  const Step steps[] = {
      {{{"op", "cover"}}, "hidden"},
      {{{"op", "cover"}, {"uncovered", 40}}, "visible"},  // a strip shows
      {{{"op", "cover"}}, "hidden"},
      {{{"op", "uncover"}}, "visible"},
      {{{"op", "minimize"}}, "hidden"},
      {{{"op", "restore"}}, "visible"},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(shell.request(step.request)["ok"], true) << step.request.dump();
    EXPECT_TRUE(becomes(shell, step.state)) << step.request.dump();
  }
  // Frames come again, and the page keeps the keyboard.
  EXPECT_EQ(shell.eval("await new Promise((r) => requestAnimationFrame(r)); return true"), true);
  EXPECT_TRUE(wait_until(focused));

  shell.request({{"op", "close"}});
  EXPECT_EQ(shell.wait_exit(), 0) << shell.error_output();
}

}  // namespace
}  // namespace ombrel::shell_test

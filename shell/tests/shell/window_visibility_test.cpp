// A main window that other windows cover completely shows nothing, so its
// page is hidden (and draws no frames) until any part of it shows again.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace ombrel::shell_test {
namespace {

Json visibility(ShellProcess& shell, int window = 0) {
  return shell.eval("return document.visibilityState", window);
}

bool becomes(ShellProcess& shell, const std::string& state, int window = 0) {
  return wait_until([&] { return visibility(shell, window) == state; });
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

// Each main window follows its own visibility, also when the application's
// other window is what covers it.
TEST(ShellWindowVisibility, EachMainWindowFollowsItsOwnCover) {
  TempDir root;
  Display display;
  UserFolders user(root);
  ShellProcess first(display, user);
  first.wait_for_deadline_page();
  ShellProcess second(display, user);
  EXPECT_EQ(second.wait_exit(60s), 0) << second.error_output();
  ASSERT_TRUE(wait_until([&] { return first.request({{"op", "windows"}})["count"] == 2; }));
  first.wait_for_deadline_page(1);

  // Both open maximized: the newer one covers the first entirely.
  EXPECT_TRUE(becomes(first, "hidden", 0));
  EXPECT_TRUE(becomes(first, "visible", 1));

  first.request({{"op", "unmaximize"}, {"window", 1}});
  EXPECT_TRUE(becomes(first, "visible", 0));

  ASSERT_EQ(first.request({{"op", "cover"}, {"window", 1}})["ok"], true);
  EXPECT_TRUE(becomes(first, "hidden", 1));
  EXPECT_EQ(visibility(first, 0), "visible");  // the rest of the screen still shows it

  first.request({{"op", "uncover"}});
  EXPECT_TRUE(becomes(first, "visible", 1));
  EXPECT_EQ(visibility(first, 0), "visible");
}

}  // namespace
}  // namespace ombrel::shell_test

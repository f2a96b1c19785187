// A main window that other windows cover completely shows nothing, so its
// page is hidden (and draws no frames) until any part of it shows again.
#include <gtest/gtest.h>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellWindowVisibility = ShellDesktop;

Json visibility(ShellProcess& shell) { return shell.eval("return document.visibilityState"); }

bool becomes(ShellProcess& shell, const std::string& state) {
  return wait_until([&] { return visibility(shell) == state; });
}

TEST_F(ShellWindowVisibility, ACoveredWindowsPageIsHiddenUntilAnyPartOfItShows) {
  ShellProcess shell = launch();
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

  EXPECT_TRUE(closes_with(shell));
}

}  // namespace
}  // namespace ombrel::shell_test

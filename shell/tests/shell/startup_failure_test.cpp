// Start-up without the web view runtime: the error dialog, then the fatal
// stop with its message and exit code 7.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace ombrel::shell_test {
namespace {

TEST(ShellStartup, MissingRuntimeShowsTheDialogThenStops) {
  TempDir root;
  Display display;
  UserFolders user(root);
  ShellProcess shell(display, user, {{"OMBREL_WEBKIT_EXEC_PATH", root.path() + "/no-webkit"}});

  Json dialog;
  ASSERT_TRUE(wait_until([&] {
    dialog = shell.request({{"op", "dialog"}})["dialog"];
    return !dialog.is_null();
  }));
  EXPECT_EQ(dialog["title"], "Error");
  const std::string text = dialog["text"];
  EXPECT_TRUE(text.starts_with("Could not find the WebKitGTK Runtime.\n\nMake sure it is installed or "
                               "download it from <a href=")) << text;
  EXPECT_NE(text.find(root.path() + "/no-webkit/WebKitWebProcess"), std::string::npos) << text;
  EXPECT_EQ(shell.request({{"op", "window"}})["ok"], false);  // no main window

  shell.request({{"op", "close-dialog"}});
  EXPECT_EQ(shell.wait_exit(), 7);
  const std::string errors = shell.error_output();
  EXPECT_NE(errors.find("thread 'main' panicked at "), std::string::npos) << errors;
  EXPECT_NE(errors.find("\nFailed to setup app: error encountered during setup hook: runtime error: "
                        "Could not find the webview runtime, make sure it is installed\n"),
            std::string::npos)
      << errors;
}

}  // namespace
}  // namespace ombrel::shell_test

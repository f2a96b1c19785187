// Start-up without the web view runtime: the error dialog, then the fatal
// stop with its message and exit code 7.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellStartup = ShellDesktop;

TEST_F(ShellStartup, MissingRuntimeShowsTheDialogThenStops) {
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
  // The position is given in the source tree, not in the build machine's folders.
  EXPECT_NE(errors.find("thread 'main' panicked at shell/src/"), std::string::npos) << errors;
  EXPECT_NE(errors.find("\nFailed to setup app: error encountered during setup hook: runtime error: "
                        "Could not find the webview runtime, make sure it is installed\n"),
            std::string::npos)
      << errors;
}

// The data folder cannot be made (its parent is a regular file): the user
// learns it before the page shows, and the program stops.
TEST_F(ShellStartup, UnusableDataFolderShowsTheDialogThenStops) {
  const std::string data_home = root.path() + "/data-is-a-file";
  write_file(data_home, "not a folder");
  ShellProcess shell(display, user, {{"XDG_DATA_HOME", data_home}});

  Json dialog;
  ASSERT_TRUE(wait_until([&] {
    dialog = shell.request({{"op", "dialog"}})["dialog"];
    return !dialog.is_null();
  }));
  const std::string folder = data_home + "/com.karvellon.ombrel-ruduziraz";
  const std::string text = dialog["text"];
  EXPECT_NE(text.find(folder), std::string::npos) << text;
  EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
  EXPECT_EQ(shell.request({{"op", "window"}})["ok"], false);  // no page to type into

  shell.request({{"op", "close-dialog"}});
  EXPECT_EQ(shell.wait_exit(), 7);
  const std::string errors = shell.error_output();
  EXPECT_NE(errors.find(folder), std::string::npos) << errors;
  EXPECT_NE(errors.find("Not a directory"), std::string::npos) << errors;
}

// Only the test build lets the environment move the runtime check; the
// shipped program checks the installed runtime and opens its window.
TEST_F(ShellStartup, TheShippedProgramIgnoresTheRuntimeOverride) {
  const std::string errors = user.runtime + "/shipped-stderr.txt";
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto env = user_env(display, user);
  env["OMBREL_WEBKIT_EXEC_PATH"] = root.path() + "/no-webkit";
  const pid_t pid = start_process({shipped_executable()}, env, -1, err);
  close(err);
  const std::string windows = user.runtime + "/windows.txt";
  auto top_window_titles = [&] {
    const int out = open(windows.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t lister = start_process({"xwininfo", "-root", "-tree"}, {{"DISPLAY", display.name()}}, out);
    close(out);
    wait_process(lister, 20s);
    return read_file(windows);
  };
  std::optional<ProcessEnd> ended;
  EXPECT_TRUE(wait_until([&] {
    return top_window_titles().find("\"Ombrel Ruduziraz\"") != std::string::npos ||
           (ended = wait_process(pid, 0ms)).has_value();
  }, 60s)) << read_file(errors);
  EXPECT_FALSE(ended.has_value()) << read_file(errors);
  EXPECT_EQ(top_window_titles().find("\"Error\""), std::string::npos) << read_file(errors);
  if (!ended) stop_process_group(pid);
}

}  // namespace
}  // namespace ombrel::shell_test

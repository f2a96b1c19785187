#pragma once
// The common set-up of the shell's integration tests: each test runs on a
// desktop of its own (temporary HOME and XDG folders, a private display) and
// launches the shell there.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell_harness.hpp"

namespace ombrel::shell_test {

// Test fixture: one test's desktop. Members come up in this order, so a test
// can prepare the folders (a recording opener, files, mounts) before launch().
class ShellDesktop : public ::testing::Test {
 protected:
  // Launches the shell on this desktop and waits for its deadline page.
  ShellProcess launch(std::map<std::string, std::string> extra_env = {}) const;

  TempDir root;
  Display display;
  UserFolders user{root};
};

// Closes the main window as its close button does; whether the process then
// ends with `code` (within a minute). Use with EXPECT_TRUE or ASSERT_TRUE.
::testing::AssertionResult closes_with(ShellProcess& shell, int code = 0);

}  // namespace ombrel::shell_test

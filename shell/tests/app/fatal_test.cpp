/*
 * Checks the exact text of the shell's start-up failure messages and crash report. It then checks
 * that fatal_stop prints a report under the name set for the thread and ends the process with exit
 * code 7.
 */
#include <gtest/gtest.h>

#include "app/fatal.hpp"

namespace ombrel::app {
namespace {

TEST(Fatal, MessagesAndReport) {
  EXPECT_EQ(context_thread_failed_message("Resource temporarily unavailable (os error 11)"),
            "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)");
  EXPECT_EQ(build_failed_message("no display"), "Ombrel App konnte nicht gestartet werden: no display");
  EXPECT_EQ(setup_failed_message(kRuntimeMissingError),
            "Failed to setup app: error encountered during setup hook: runtime error: Could not "
            "find the webview runtime, make sure it is installed");
  // The report must name the exact file and line of the position passed in, so the test takes its
  // own position and looks for "file:line" in the text.
  const auto where = SourcePosition::current();
  const std::string report = fatal_report("main", "boom", where);
  EXPECT_TRUE(report.starts_with("thread 'main' panicked at ")) << report;
  EXPECT_NE(report.find(std::string(where.file) + ":" + std::to_string(where.line)),
            std::string::npos);
  EXPECT_TRUE(report.ends_with(":\nboom\n")) << report;
}

TEST(FatalDeathTest, StopsWithExitCodeSeven) {
  EXPECT_EXIT(
      {
        set_thread_report_name("context-builder");
        fatal_stop("the message");
      },
      testing::ExitedWithCode(7), "thread 'context-builder' panicked at .*\nthe message");
}

}  // namespace
}  // namespace ombrel::app

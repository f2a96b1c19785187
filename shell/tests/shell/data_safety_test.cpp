// Nothing the page stores is lost: not when the window closes right after a
// write, nor when a signal ends the program; and a launch on a data folder
// that another process without a session bus uses stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <signal.h>

#include "deadline_page.hpp"
#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellDataSafety = ShellDesktop;

// A burst of large writes and a large save on "pagehide", issued the instant before
// the window closes, are all found by the next launch; every time, also
// when the machine is busy. OMBREL_CLOSE_ROUNDS sets the number of closes.
TEST_F(ShellDataSafety, WritesJustBeforeTheCloseSurviveEveryClose) {
  const char* rounds_text = std::getenv("OMBREL_CLOSE_ROUNDS");
  const int rounds = rounds_text ? std::atoi(rounds_text) : 10;
  int lost = 0;
  for (int round = 0; round <= rounds; ++round) {
    ShellProcess shell = launch();
    if (round > 0) {
      const std::string mark = "round-" + std::to_string(round - 1);
      const Json found = shell.eval(
          "const big = localStorage.getItem('burst-9') || ''; return ["
          "(localStorage.getItem('burst-0') || '').startsWith(" + Json(mark).dump() + "),"
          "big.startsWith(" + Json(mark).dump() + ") && big.length > 200000,"
          "(localStorage.getItem('on-pagehide') || '').startsWith(" + Json(mark).dump() + ")]");
      if (found != Json::array({true, true, true})) {
        ++lost;
        std::fprintf(stderr, "close %d lost writes: %s\n", round - 1, found.dump().c_str());
      }
    }
    if (round == rounds) {
      EXPECT_TRUE(closes_with(shell));
      break;
    }
    const std::string mark = "round-" + std::to_string(round);
    shell.eval("const mark = " + Json(mark).dump() + ";"
               "const filler = 'x'.repeat(250000);"
               "addEventListener('pagehide', () => localStorage.setItem('on-pagehide', mark + filler));"
               "for (let i = 0; i < 10; i++) localStorage.setItem('burst-' + i, mark + filler);"
               "return null");
    ASSERT_TRUE(closes_with(shell));
  }
  std::fprintf(stderr, "closes tried: %d, closes that lost writes: %d\n", rounds, lost);
  EXPECT_EQ(lost, 0);
}

// A signal to end the program closes it like the close button: what the
// page changed in its last moments (a burst of writes, a save on "pagehide",
// the page shown, whose save is still 200 ms away) is found by the next
// launch, and the program ends with code 0.
TEST_F(ShellDataSafety, EndingSignalsCloseLikeTheCloseButton) {
  const struct {
    int signal;
    const char* name;
    const char* view;
  } rounds[] = {{SIGTERM, "SIGTERM", "alle"}, {SIGINT, "SIGINT", "kalender"}, {SIGHUP, "SIGHUP", "heute"}};
  int lost = 0;
  for (const auto& round : rounds) {
    ShellProcess shell = launch();
    const std::string mark = round.name;
    shell.eval("addEventListener('pagehide', () => localStorage.setItem('on-pagehide', " +
               Json(mark).dump() + "));"
               "localStorage.setItem('burst', " + Json(mark).dump() + " + 'x'.repeat(250000));"
               "document.querySelector('#nav [data-p=\"" + round.view + "\"]').click(); return null");
    ASSERT_EQ(kill(shell.pid(), round.signal), 0);
    EXPECT_EQ(shell.wait_exit(60s), 0) << round.name << "\n" << shell.error_output();

    ShellProcess next = launch();
    const Json found = next.eval(
        "return [(localStorage.getItem('burst') || '').startsWith(" + Json(mark).dump() + "),"
        "localStorage.getItem('on-pagehide') === " + Json(mark).dump() + ","
        "JSON.parse(localStorage.getItem('" + std::string(kDocumentKey) + "') || '{}')"
        ".settings?.view === '" + round.view + "']");
    if (found != Json::array({true, true, true})) {
      ++lost;
      std::fprintf(stderr, "%s lost writes: %s\n", round.name, found.dump().c_str());
    }
    ASSERT_TRUE(closes_with(next));
  }
  EXPECT_EQ(lost, 0);
}

// Without a session bus the launches cannot meet: a second launch on a data
// folder in use says so in a dialog and stops before it shows any page; the
// first goes on unharmed.
TEST_F(ShellDataSafety, WithoutASessionBusASecondLaunchStopsWithADialog) {
  const std::map<std::string, std::string> no_bus{
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root.path() + "/no-bus"}};
  ShellProcess first = launch(no_bus);

  ShellProcess second(display, user, no_bus);
  Json dialog;
  ASSERT_TRUE(wait_until([&] {
    dialog = second.request({{"op", "dialog"}})["dialog"];
    return !dialog.is_null();
  }));
  const std::string folder = user.data + "/com.karvellon.ombrel-ruduziraz";
  EXPECT_NE(dialog["text"].get<std::string>().find(folder), std::string::npos) << dialog.dump();
  EXPECT_EQ(second.request({{"op", "window"}})["ok"], false);  // no main window
  second.request({{"op", "close-dialog"}});
  EXPECT_EQ(second.wait_exit(), 7);
  EXPECT_NE(second.error_output().find(folder), std::string::npos) << second.error_output();

  EXPECT_TRUE(first.running());
  EXPECT_TRUE(closes_with(first));
}

}  // namespace
}  // namespace ombrel::shell_test

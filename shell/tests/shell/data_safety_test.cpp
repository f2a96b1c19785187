// Nothing the page stores is lost: not when the window closes right after a
// write, and not when the program is launched a second time on the same
// data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "shell_harness.hpp"

namespace ombrel::shell_test {
namespace {

constexpr const char* kKey = "ombrel-deadlines";

// A stored document with one deadline per title.
std::string document_of(const std::vector<std::string>& titles) {
  Json items = Json::array();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    items.push_back({{"id", "item-" + std::to_string(i) + "-" + titles[i]}, {"title", titles[i]},
                     {"kunde", ""}, {"art", "abgabe"}, {"due", "2030-01-15"}, {"time", ""},
                     {"note", ""}, {"repeat", ""}, {"done", false}, {"doneAt", nullptr},
                     {"created", 1700000000000LL}, {"spawned", false}});
  }
  return Json({{"v", 1},
               {"items", items},
               {"settings", {{"warn", 3}, {"brief", false}, {"view", "liste"}, {"welcomed", true}}}})
      .dump();
}

// The titles in the stored document, as the page of `window` reads them.
Json stored_titles(ShellProcess& shell, int window = 0) {
  return shell.eval("const doc = JSON.parse(localStorage.getItem('" + std::string(kKey) +
                        "') || '{}'); return (doc.items || []).map((item) => item.title)",
                    window);
}

bool page_shows(ShellProcess& shell, const std::string& text, int window = 0) {
  return shell.eval("return document.body.textContent.includes(" + Json(text).dump() + ")", window) ==
         true;
}

int open_windows(ShellProcess& shell) { return shell.request({{"op", "windows"}})["count"]; }

// A burst of large writes and a save on "pagehide", issued the instant before
// the window closes, are all found by the next launch; every time, also
// when the machine is busy. OMBREL_CLOSE_ROUNDS sets the number of closes.
TEST(ShellDataSafety, WritesJustBeforeTheCloseSurviveEveryClose) {
  TempDir root;
  Display display;
  UserFolders user(root);
  const char* rounds_text = std::getenv("OMBREL_CLOSE_ROUNDS");
  const int rounds = rounds_text ? std::atoi(rounds_text) : 6;
  int lost = 0;
  for (int round = 0; round <= rounds; ++round) {
    ShellProcess shell(display, user);
    shell.wait_for_deadline_page();
    if (round > 0) {
      const std::string mark = "round-" + std::to_string(round - 1);
      const Json found = shell.eval(
          "const big = localStorage.getItem('burst-9') || ''; return ["
          "(localStorage.getItem('burst-0') || '').startsWith(" + Json(mark).dump() + "),"
          "big.startsWith(" + Json(mark).dump() + ") && big.length > 200000,"
          "localStorage.getItem('on-pagehide') === " + Json(mark).dump() + "]");
      if (found != Json::array({true, true, true})) {
        ++lost;
        std::fprintf(stderr, "close %d lost writes: %s\n", round - 1, found.dump().c_str());
      }
    }
    if (round == rounds) {
      shell.request({{"op", "close"}});
      EXPECT_EQ(shell.wait_exit(60s), 0);
      break;
    }
    const std::string mark = "round-" + std::to_string(round);
    shell.eval("const mark = " + Json(mark).dump() + ";"
               "addEventListener('pagehide', () => localStorage.setItem('on-pagehide', mark));"
               "const filler = 'x'.repeat(250000);"
               "for (let i = 0; i < 10; i++) localStorage.setItem('burst-' + i, mark + filler);"
               "return null");
    shell.request({{"op", "close"}});
    ASSERT_EQ(shell.wait_exit(60s), 0) << shell.error_output();
  }
  std::fprintf(stderr, "closes tried: %d, closes that lost writes: %d\n", rounds, lost);
  EXPECT_EQ(lost, 0);
}

// A second launch opens a second window in the running process: one
// storage, two independent windows that see each other's changes.
TEST(ShellDataSafety, ASecondLaunchOpensItsWindowInTheRunningProcess) {
  TempDir root;
  Display display;
  UserFolders user(root);
  ShellProcess first(display, user);
  first.wait_for_deadline_page();
  // Stored, then read by the page on reload; the leaving page's own save is
  // held back so that it cannot overwrite it.
  first.eval("const set = Storage.prototype.setItem; Storage.prototype.setItem = function () {};"
             "set.call(localStorage, '" + std::string(kKey) + "', " +
             Json(document_of({"Erstes Fenster"})).dump() + "); location.reload(); return null");
  ASSERT_TRUE(wait_until([&] { return page_shows(first, "Erstes Fenster"); }));

  ShellProcess second(display, user);
  EXPECT_EQ(second.wait_exit(60s), 0) << second.error_output();
  ASSERT_TRUE(wait_until([&] { return open_windows(first) == 2; }));
  first.wait_for_deadline_page(1);
  EXPECT_TRUE(page_shows(first, "Erstes Fenster", 1));

  // A change made in one window reaches the other's page without a reload,
  // so the other's next save keeps it.
  first.eval("localStorage.setItem('" + std::string(kKey) + "', " +
                 Json(document_of({"Erstes Fenster", "Zweites Fenster"})).dump() + "); return null",
             1);
  EXPECT_TRUE(wait_until([&] { return page_shows(first, "Zweites Fenster", 0); }));
  first.eval("document.querySelector('#nav [data-p=\"heute\"]').click(); return null", 0);
  // That save (it records the page shown) keeps the other window's deadline.
  EXPECT_TRUE(wait_until([&] {
    return first.eval("return JSON.parse(localStorage.getItem('" + std::string(kKey) +
                      "')).settings.view", 1) == "heute";
  }));
  EXPECT_EQ(stored_titles(first, 1), Json::array({"Erstes Fenster", "Zweites Fenster"}));

  // Each window closes on its own; the process ends with the last one.
  first.request({{"op", "close"}, {"window", 1}});
  ASSERT_TRUE(wait_until([&] { return open_windows(first) == 1; }));
  EXPECT_TRUE(first.running());
  first.request({{"op", "close"}});
  EXPECT_EQ(first.wait_exit(60s), 0) << first.error_output();

  ShellProcess again(display, user);
  again.wait_for_deadline_page();
  EXPECT_EQ(stored_titles(again), Json::array({"Erstes Fenster", "Zweites Fenster"}));
  again.request({{"op", "close"}});
  EXPECT_EQ(again.wait_exit(60s), 0);
}

// Without a session bus the launches cannot meet: a second launch on a data
// folder in use says so in a dialog and stops before it shows any page; the
// first goes on unharmed.
TEST(ShellDataSafety, WithoutASessionBusASecondLaunchStopsWithADialog) {
  TempDir root;
  Display display;
  UserFolders user(root);
  const std::map<std::string, std::string> no_bus{
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root.path() + "/no-bus"}};
  ShellProcess first(display, user, no_bus);
  first.wait_for_deadline_page();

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
  first.request({{"op", "close"}});
  EXPECT_EQ(first.wait_exit(60s), 0);
}

}  // namespace
}  // namespace ombrel::shell_test

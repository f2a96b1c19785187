// One window per data folder: a later launch on the same folder brings the
// running window to the front and ends; a launch while that window closes
// waits for the folder and starts on its own with what the window stored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "deadline_page.hpp"
#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellInstance = ShellDesktop;

constexpr const char* kIdentifier = "com.karvellon.ombrel-ruduziraz";

int shown_windows(ShellProcess& shell) { return shell.request({{"op", "windows"}})["count"]; }

Json window_of(ShellProcess& shell) { return shell.request({{"op", "window"}}); }

// Runs `argv` on the display's session bus; its exit code.
int run_on_bus(const Display& display, const std::vector<std::string>& argv, int out_fd = -1) {
  const int devnull = open("/dev/null", O_WRONLY);
  const pid_t pid = start_process(argv, {{"DBUS_SESSION_BUS_ADDRESS", display.bus_address()}},
                                  out_fd >= 0 ? out_fd : devnull, devnull);
  close(devnull);
  const auto end = wait_process(pid, 30s);
  return end ? end->exit_code : -1;
}

// The names on the bus that the program owns.
std::vector<std::string> program_bus_names(const Display& display, const TempDir& root) {
  const std::string out_path = root.path() + "/names.txt";
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  run_on_bus(display, {"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                       "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"},
             out);
  close(out);
  const std::string text = read_file(out_path);
  std::vector<std::string> names;
  const std::regex name("'(com\\.karvellon\\.[^']*)'");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// A later launch on the same folder ends with code 0 and the one window of
// the running process comes to the front: restored from the task bar, raised
// and focused.
TEST_F(ShellInstance, ALaterLaunchBringsTheRunningWindowToTheFront) {
  ShellProcess first = launch();
  for (int launch = 0; launch < 2; ++launch) {
    first.request({{"op", "minimize"}});
    ASSERT_TRUE(wait_until([&] { return window_of(first)["iconified"] == true; }));

    ShellProcess later(display, user);
    EXPECT_EQ(later.wait_exit(60s), 0) << later.error_output();
    EXPECT_TRUE(wait_until([&] {
      const Json w = window_of(first);
      return w["iconified"] == false && w["active"] == true;
    })) << window_of(first).dump();
    EXPECT_EQ(shown_windows(first), 1);
  }
  EXPECT_TRUE(closes_with(first));
}

// Deadlines entered in the running window while later launches start (the
// moment of entering varies around their start) are all kept: no second
// page holds an older copy of the document that it writes over them.
TEST_F(ShellInstance, DeadlinesEnteredWhileLaterLaunchesStartAreKept) {
  ShellProcess first = launch();
  store_and_reload(first, document_of({"Vorhanden"}));
  ASSERT_TRUE(wait_until([&] { return page_shows(first, "Vorhanden"); }));

  std::vector<std::string> titles{"Vorhanden"};
  // How long after a later launch starts the deadline is entered: the races
  // of a second page loading the document around that moment.
  for (const auto offset : {0ms, 300ms, 500ms, 600ms, 700ms, 900ms}) {
    ShellProcess later(display, user);
    std::this_thread::sleep_for(offset);
    titles.push_back("Frist nach " + std::to_string(offset.count()) + " ms");
    enter_deadline(first, titles.back());
    EXPECT_EQ(later.wait_exit(60s), 0) << later.error_output();
  }
  EXPECT_EQ(shown_windows(first), 1);
  const Json stored = stored_titles(first);
  int lost = 0;
  for (const std::string& title : titles) {
    if (std::find(stored.begin(), stored.end(), Json(title)) == stored.end()) ++lost;
  }
  std::fprintf(stderr, "deadlines entered: %zu, lost: %d\n", titles.size() - 1, lost);
  EXPECT_EQ(lost, 0) << stored.dump();
  EXPECT_TRUE(closes_with(first));
}

// Nothing that reaches the program over the session bus opens a window: not
// the toolkit's activation, not the program's own request to present it.
TEST_F(ShellInstance, CallsOverTheSessionBusOpenNoFurtherWindow) {
  ShellProcess first = launch();
  const std::vector<std::string> names = program_bus_names(display, root);
  ASSERT_FALSE(names.empty());
  std::vector<pid_t> calls;
  const int devnull = open("/dev/null", O_WRONLY);
  for (const std::string& name : names) {
    std::string path = "/" + name;
    std::replace(path.begin(), path.end(), '.', '/');
    std::replace(path.begin(), path.end(), '-', '_');
    const std::string prefix = "com.karvellon.ombrel_ruduziraz";
    for (int i = 0; i < 30; ++i) {
      for (const auto& method : {std::vector<std::string>{"org.gtk.Application.Activate", "{}"},
                                 std::vector<std::string>{prefix + ".Instance.Present", ""}}) {
        calls.push_back(start_process({"gdbus", "call", "--session", "--dest", name, "--object-path", path,
                                       "--method", method[0], method[1]},
                                      {{"DBUS_SESSION_BUS_ADDRESS", display.bus_address()}}, devnull,
                                      devnull));
      }
    }
  }
  close(devnull);
  for (const pid_t call : calls) ASSERT_TRUE(wait_process(call, 60s));  // each answered or refused
  std::fprintf(stderr, "bus calls: %zu, main windows shown: %d\n", calls.size(), shown_windows(first));
  EXPECT_EQ(shown_windows(first), 1);
  EXPECT_TRUE(closes_with(first));
}

// A launch while the last window closes is not handed to the ending process:
// it waits until the folder is free and starts with a working window that
// shows what the closing window stored. Never the "already open" dialog.
TEST_F(ShellInstance, ALaunchDuringTheCloseStartsOnceTheFolderIsFree) {
  auto current = std::make_unique<ShellProcess>(launch());
  store_and_reload(*current, document_of({"Vorhanden"}));  // no briefing in the way
  ASSERT_TRUE(wait_until([&] { return page_shows(*current, "Vorhanden"); }));
  int dead = 0;
  // How long after the close begins the next launch starts.
  const auto offsets = {0ms, 0ms, 150ms, 300ms, 450ms, 600ms};
  int round = 0;
  for (const auto offset : offsets) {
    const std::string title = "Runde " + std::to_string(round++);
    enter_deadline(*current, title);
    current->request({{"op", "close"}});
    std::this_thread::sleep_for(offset);
    auto next = std::make_unique<ShellProcess>(display, user);
    EXPECT_EQ(current->wait_exit(60s), 0) << current->error_output();
    bool works = false;
    try {
      next->wait_for_deadline_page();
      const Json stored = stored_titles(*next);
      works = std::find(stored.begin(), stored.end(), Json(title)) != stored.end() &&
              shown_windows(*next) == 1;
      if (!works) std::fprintf(stderr, "stored: %s\n", stored.dump().c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "launch %lld ms after the close: %s\n",
                   static_cast<long long>(offset.count()), e.what());
    }
    if (!works) {
      ++dead;
      std::fprintf(stderr, "launch %lld ms after the close got no working window (exit %d)\n",
                   static_cast<long long>(offset.count()), next->wait_exit(1s));
      next = std::make_unique<ShellProcess>(launch());  // the chain goes on
    }
    current = std::move(next);
  }
  std::fprintf(stderr, "launches during a close: %zu, without a working window: %d\n", offsets.size(), dead);
  EXPECT_EQ(dead, 0);
  EXPECT_TRUE(closes_with(*current));
}

// The data folder is one folder however its path is written: a launch with
// `..` or a symbolic link in XDG_DATA_HOME finds the running window.
TEST_F(ShellInstance, ALaunchThroughAnotherPathToTheFolderFindsTheRunningWindow) {
  const std::string link = root.path() + "/linked-home";
  std::filesystem::create_directory_symlink(user.home, link);
  ShellProcess first = launch();
  for (const std::string& data_home : {user.data + "/../share", link + "/.local/share"}) {
    ShellProcess later(display, user, {{"XDG_DATA_HOME", data_home}});
    Json dialog;
    ASSERT_TRUE(wait_until([&] {
      if (!later.running()) return true;
      try {
        dialog = later.request({{"op", "dialog"}})["dialog"];
      } catch (const std::exception&) {
        return !later.running();  // it ended meanwhile
      }
      return !dialog.is_null();
    }));
    EXPECT_TRUE(dialog.is_null()) << data_home << ": " << dialog.dump();
    if (!dialog.is_null()) later.request({{"op", "close-dialog"}});
    EXPECT_EQ(later.wait_exit(60s), 0) << data_home << "\n" << later.error_output();
    EXPECT_EQ(shown_windows(first), 1);
  }
  EXPECT_TRUE(closes_with(first));
}

}  // namespace
}  // namespace ombrel::shell_test

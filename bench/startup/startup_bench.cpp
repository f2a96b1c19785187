// Start-up benchmark: time from process start to the deadline page's
// load-finished event of the real shell, beside the same measure for a bare
// WebKitGTK window loading a one-line page (the floor) and the same bare
// window loading the deadline page straight from shell/dist (the page's own
// weight, without start redirect, bundle, bridge or add-on script); medians
// over the runs, and the shell process's peak resident memory.
//
//   build/bench/startup/startup_bench [runs=12]
//
// Runs on a private Xvfb display with a window manager, with temporary HOME
// and XDG folders (one warm-up launch of each first, as a user's second start).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "shell_harness.hpp"

namespace st = ombrel::shell_test;
using namespace std::chrono_literals;

namespace {

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Sample {
  double ms;
  long rss_kb;
  double redirect_ms = 0;  // the shell's first page, the start redirect
};

Sample run_shell(const st::Display& display, const st::UserFolders& user) {
  const double start = now_ms();
  st::ShellProcess shell(display, user);
  shell.wait_for_deadline_page();
  double loaded = 0, redirect = 0;
  const st::Json loads = shell.request({{"op", "loads"}})["loads"];
  for (const auto& load : loads) {
    if (load["uri"] == "ombrel://localhost/ombrel-deadlines/index.html") loaded = load["at_ms"];
    if (load["uri"] == "ombrel://localhost/" && redirect == 0) redirect = load["at_ms"];
  }
  shell.request({{"op", "close"}});
  if (shell.wait_exit() != 0) throw std::runtime_error("the shell did not end with 0");
  return {loaded - start, shell.peak_rss_kb(), redirect - start};
}

Sample run_bare(const st::Display& display, const std::string& home, const std::string& page = {}) {
  const double start = now_ms();
  std::vector<std::string> argv{OMBREL_BARE_WEBVIEW};
  if (!page.empty()) argv.push_back(page);
  const auto [pid, line] = st::start_and_read_line(argv, display, home);
  const auto end = st::wait_process(pid, 20s);
  if (!end || line.empty()) {
    st::stop_process_group(pid);
    throw std::runtime_error("the bare web view did not load");
  }
  kill(-pid, SIGKILL);
  return {std::strtod(line.c_str(), nullptr) - start, end->peak_rss_kb};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
  st::TempDir root;
  st::Display display;
  st::UserFolders user(root);

  run_shell(display, user);  // warm-up: the data folder exists afterwards
  run_bare(display, user.home);
  const std::string page = std::string("file://") + OMBREL_DIST_DIR + "/ombrel-deadlines/index.html";
  std::vector<double> shell_ms, bare_ms, redirect_ms, page_ms;
  std::vector<double> shell_rss, bare_rss;
  for (int i = 0; i < runs; ++i) {  // interleaved, so that load on the machine hits both alike
    const Sample s = run_shell(display, user);
    const Sample b = run_bare(display, user.home);
    page_ms.push_back(run_bare(display, user.home, page).ms);
    shell_ms.push_back(s.ms);
    redirect_ms.push_back(s.redirect_ms);
    bare_ms.push_back(b.ms);
    shell_rss.push_back(static_cast<double>(s.rss_kb));
    bare_rss.push_back(static_cast<double>(b.rss_kb));
    std::printf("run %2d  shell %7.1f ms (start redirect %7.1f ms)  floor %7.1f ms  page %7.1f ms\n",
                i + 1, s.ms, s.redirect_ms, b.ms, page_ms.back());
  }
  const double shell = median(shell_ms), floor = median(bare_ms);
  std::printf("\nstart to load-finished, median of %d runs:\n", runs);
  std::printf("  shell (deadline page via the start redirect)  %7.1f ms\n", shell);
  std::printf("  shell, its first page (the start redirect)    %7.1f ms\n", median(redirect_ms));
  std::printf("  floor (bare web view, one-line page)          %7.1f ms\n", floor);
  std::printf("  bare web view, the deadline page from dist     %7.1f ms\n", median(page_ms));
  std::printf("  shell / floor                                 %7.3f (%+.1f %%)\n", shell / floor,
              (shell / floor - 1) * 100);
  std::printf("  shell / bare deadline page                    %7.3f (%+.1f %%)\n",
              shell / median(page_ms), (shell / median(page_ms) - 1) * 100);
  std::printf("peak resident memory of the UI process, median / max:\n");
  std::printf("  shell  %6.1f / %6.1f MiB\n", median(shell_rss) / 1024,
              *std::max_element(shell_rss.begin(), shell_rss.end()) / 1024);
  std::printf("  floor  %6.1f / %6.1f MiB\n", median(bare_rss) / 1024,
              *std::max_element(bare_rss.begin(), bare_rss.end()) / 1024);
  return 0;
}

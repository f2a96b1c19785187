// Idle benchmark: the CPU time that the whole process tree (UI, web and
// network processes) uses while the deadline page sits at rest on the today
// page, its main button's sparks running, over a window of some seconds:
//   - the shell (its test build, which is the program plus an idle control
//     socket), once the page has loaded and the splash has gone;
//   - the same shell with its window covered completely by another window
//     (the test build's "cover"), and with its window minimized;
//   - the shell's frame rate, and so its CPU time per frame (a software
//     renderer runs as many frames as it can up to the display's rate, so the
//     share of a core alone hides how much cheaper each frame became);
//   - a bare WebKitGTK window (bench/startup/bare_webview) with the same page
//     straight from shell/dist, past its splash;
//   - a bare window with one main button and its sparks on an empty page,
//     once as the web view comes (as the shell has it) and once drawing
//     without compositing (which the shell cannot do: that mode has no
//     backdrop blur and no 3D perspective): what any page with the sparks
//     costs at the least;
//   - a bare window with a one-line page: the floor.
// Rounds are interleaved so that load on the machine hits all alike; printed
// are each round and the medians, as shares of one core and as ratios to the
// floor (which stays near zero, so the ratios are given against a floor of at
// least 0.1 % of one core).
//
//   build/bench/idle/idle_bench [rounds=3] [seconds=10]
//
// Runs on a private Xvfb display with a window manager and temporary HOME and
// XDG folders; Xvfb and the window manager are not counted.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell_harness.hpp"

namespace st = ombrel::shell_test;
using namespace std::chrono_literals;

namespace {

// utime + stime in clock ticks of every process of the tree under `root`.
std::map<pid_t, long long> tree_ticks(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  std::map<pid_t, long long> ticks;
  DIR* proc = opendir("/proc");
  if (!proc) throw std::runtime_error("cannot read /proc");
  while (dirent* e = readdir(proc)) {
    const pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) continue;  // ended meanwhile
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string f[13];
    for (auto& x : f) fields >> x;  // state, ppid, ..., utime (11), stime (12)
    children[std::atoi(f[1].c_str())].push_back(pid);
    ticks[pid] = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());
  }
  closedir(proc);
  std::map<pid_t, long long> out;
  std::vector<pid_t> stack{root};
  while (!stack.empty()) {
    const pid_t pid = stack.back();
    stack.pop_back();
    if (ticks.count(pid)) out[pid] = ticks[pid];
    for (pid_t c : children[pid]) stack.push_back(c);
  }
  return out;
}

// Share of one core (in %) that the tree under `root` used over `seconds`.
double cpu_share(pid_t root, int seconds) {
  const auto before = tree_ticks(root);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto after = tree_ticks(root);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  long long used = 0;
  for (const auto& [pid, t] : after) {
    const auto b = before.find(pid);
    used += t - (b == before.end() ? 0 : b->second);
  }
  return 100.0 * static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The page is past its splash, on the today page, with a running sparkle canvas.
const char* kAtRest =
    "const s = document.getElementById('splash');"
    "return !!(s && s.hidden && document.querySelector('#main .mbtn canvas.magic')"
    " && !document.querySelector('.ov'));";

struct ShellShares {
  double shown, covered, minimized, fps;
  bool covered_hidden;
};

// Frames per second that the page gets, counted over 2 s right after the window.
const char* kFrameRate =
    "return await new Promise((done) => { let n = 0; const t0 = performance.now();"
    " const f = () => { n++; const t = performance.now() - t0;"
    " if (t < 2000) requestAnimationFrame(f); else done(n / (t / 1000)); };"
    " requestAnimationFrame(f); });";

ShellShares run_shell(const st::Display& display, const st::UserFolders& user, int seconds) {
  st::ShellProcess shell(display, user);
  shell.wait_for_deadline_page();
  if (!st::wait_until([&] { return shell.eval(kAtRest) == true; }, 60s)) {
    throw std::runtime_error("the shell's page did not come to rest on the today page");
  }
  std::this_thread::sleep_for(1s);  // the splash's fade-out behind us
  const pid_t pid = shell.pid();
  ShellShares s{cpu_share(pid, seconds), 0, 0, 0, false};
  s.fps = shell.eval(kFrameRate).get<double>();
  // The page is not told of a cover when the shell does not notice it.
  shell.request({{"op", "cover"}});
  s.covered_hidden =
      st::wait_until([&] { return shell.eval("return document.hidden;") == true; }, 5s);
  s.covered = cpu_share(pid, seconds);
  shell.request({{"op", "uncover"}});
  if (!st::wait_until([&] { return shell.eval("return document.hidden;") == false; }, 20s)) {
    throw std::runtime_error("the uncovered window's page did not show again");
  }
  shell.request({{"op", "minimize"}});
  if (!st::wait_until([&] { return shell.eval("return document.hidden;") == true; }, 20s)) {
    throw std::runtime_error("the minimized window's page did not become hidden");
  }
  s.minimized = cpu_share(pid, seconds);
  shell.request({{"op", "close"}});
  shell.wait_exit();
  return s;
}

// A bare window; settles `settle` past its load (the deadline page's splash
// closes 3.4 s after its start).
double run_bare(const st::Display& display, const std::string& home,
                const std::vector<std::string>& args, std::chrono::seconds settle, int seconds) {
  std::vector<std::string> argv{OMBREL_BARE_WEBVIEW, "--stay"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto [pid, line] = st::start_and_read_line(argv, display, home);
  if (line.empty()) {
    st::stop_process_group(pid);
    throw std::runtime_error("the bare web view did not load");
  }
  std::this_thread::sleep_for(settle);
  const double share = cpu_share(pid, seconds);
  st::stop_process_group(pid);
  return share;
}

// The one-button page with the page's own effect module in its module script, written to `dir`.
std::string one_button_page(const std::string& dir) {
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::string page = read(OMBREL_IDLE_DIR "/one-button.html");
  page.replace(page.find("/*SPARKS*/"), 10, read(OMBREL_SPARKS_JS));
  const std::string path = dir + "/one-button.html";
  std::ofstream(path) << page;
  return "file://" + path;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  st::TempDir root;
  st::Display display;
  st::UserFolders user(root);
  const std::string page = std::string("file://") + OMBREL_DIST_DIR + "/ombrel-deadlines/index.html";
  const std::string button = one_button_page(root.path());

  std::vector<double> shell, covered, minimized, bare, sparks, sparks_flat, floor, fps;
  for (int i = 0; i < rounds; ++i) {
    const ShellShares s = run_shell(display, user, seconds);
    const double b = run_bare(display, user.home, {page}, 5s, seconds);
    const double sp = run_bare(display, user.home, {button}, 2s, seconds);
    const double sf = run_bare(display, user.home, {"--no-compositing", button}, 2s, seconds);
    const double f = run_bare(display, user.home, {}, 2s, seconds);
    shell.push_back(s.shown);
    fps.push_back(s.fps);
    covered.push_back(s.covered);
    minimized.push_back(s.minimized);
    bare.push_back(b);
    sparks.push_back(sp);
    sparks_flat.push_back(sf);
    floor.push_back(f);
    std::printf("round %d: shell %6.1f %% at %4.1f frames/s  covered %5.1f %%%s  minimized %5.1f %%"
                "  bare page %6.1f %%  one button %6.1f %% / %5.1f %%  floor %5.1f %%\n",
                i + 1, s.shown, s.fps, s.covered, s.covered_hidden ? "" : " (page not hidden)",
                s.minimized, b, sp, sf, f);
    std::fflush(stdout);
  }
  const double fl = median(floor), base = std::max(fl, 0.1);
  std::printf("\nprocess tree CPU at rest over %d s, median of %d rounds (%% of one core):\n", seconds,
              rounds);
  const auto row = [base](const char* label, const std::vector<double>& shares) {
    std::printf("  %-32s %7.1f %%  %7.1f x floor\n", label, median(shares), median(shares) / base);
  };
  row("shell, today page", shell);
  std::printf("  %-32s %7.1f ms at %.1f frames/s\n", "shell, CPU per frame",
              median(shell) * 10 / median(fps), median(fps));
  row("shell, window covered", covered);
  row("shell, window minimized", minimized);
  row("bare window, deadline page", bare);
  row("bare window, one button", sparks);
  row("the same, without compositing", sparks_flat);
  std::printf("  %-32s %7.1f %%\n", "floor (bare window, one line)", fl);
  return 0;
}

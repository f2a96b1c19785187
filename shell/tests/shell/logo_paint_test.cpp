// The header logo turns when the real pointer comes over it and turns back
// when it leaves; afterwards the screen shows the word logo whole again and
// keeps showing it, also on a busy machine with the main button's sparks
// running. What the display shows is read from the X root window, not
// rendered anew by the web view.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "shell_desktop.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ombrel::shell_test {
namespace {

using ShellLogo = ShellDesktop;

// Threads that keep half the cores busy as long as the object lives.
class BusyCores {
 public:
  BusyCores() {
    const unsigned n = std::max(2u, std::thread::hardware_concurrency() / 2);
    for (unsigned i = 0; i < n; ++i) {
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

struct Rect {
  int x, y, width, height;
};

// The display as its user sees it: the real pointer, and the root window's
// pixels (what the X server shows, whoever drew it).
class Screen {
 public:
  explicit Screen(const std::string& name) : x_(XOpenDisplay(name.c_str())) {
    if (!x_) throw std::runtime_error("cannot open display " + name);
  }
  ~Screen() { XCloseDisplay(x_); }
  Screen(const Screen&) = delete;

  void move_pointer(int x, int y) {
    XWarpPointer(x_, 0, DefaultRootWindow(x_), 0, 0, 0, 0, x, y);
    XSync(x_, False);
  }

  // Pixels of `r` that stand out from its most common colour (the
  // background): the ink of what is drawn there.
  int ink(const Rect& r) {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), r.x, r.y, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("cannot read the screen");
    std::map<unsigned long, int> colours;
    for (int y = 0; y < r.height; ++y) {
      for (int x = 0; x < r.width; ++x) ++colours[XGetPixel(image, x, y) & 0xffffff];
    }
    XDestroyImage(image);
    const unsigned long back =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    int count = 0;
    for (const auto& [c, n] : colours) {
      long diff = 0;
      for (int shift : {0, 8, 16}) {
        diff = std::max(diff, std::abs(static_cast<long>((c >> shift) & 0xff) -
                                       static_cast<long>((back >> shift) & 0xff)));
      }
      if (diff > 40) count += n;
    }
    return count;
  }

 private:
  ::Display* x_;
};

// The logo carries `state` and its turn has ended.
bool turned(ShellProcess& shell, const char* state) {
  return wait_until([&] {
    return shell.eval(std::string("const k = document.getElementById('kal');"
                                  "return k.classList.contains('") + state + "')"
                      " && k.getAnimations({subtree: true}).every((a) => a.playState === 'finished')") == true;
  });
}

TEST_F(ShellLogo, ShowsTheWordLogoWholeAfterEveryHover) {
  ShellProcess shell = launch();
  Screen screen(display.name());
  ASSERT_TRUE(wait_until([&] {
    return shell.eval("const s = document.getElementById('splash');"
                      "return !!(s && s.hidden && document.querySelector('#main .mbtn canvas.magic'))") == true;
  }));
  const Json origin = shell.request({{"op", "origin"}});
  ASSERT_EQ(origin["ok"], true) << origin.dump();
  // Measured once the word logo's picture is in.
  ASSERT_TRUE(wait_until([&] {
    return shell.eval("const w = document.querySelector('#kal .word');"
                      "return !!(w && w.complete && w.naturalWidth > 0)") == true;
  }));
  const Json box = shell.eval(
      "const r = document.getElementById('kal').getBoundingClientRect();"
      "return [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.width), Math.ceil(r.height),"
      " innerWidth, innerHeight]");
  const int x0 = origin["x"], y0 = origin["y"];
  const Rect logo{x0 + box[0].get<int>(), y0 + box[1].get<int>(), box[2], box[3]};
  ASSERT_GT(logo.width * logo.height, 100) << box.dump();
  // An empty spot at the page's bottom right corner.
  const int away_x = x0 + box[4].get<int>() - 20, away_y = y0 + box[5].get<int>() - 20;

  // The logo at rest: the same picture for a second and a half.
  screen.move_pointer(away_x, away_y);
  int rest = -1, same = 0;
  ASSERT_TRUE(wait_until([&] {
    const int seen = screen.ink(logo);
    same = seen == rest ? same + 1 : 0;
    rest = seen;
    return rest > 100 && same >= 30;
  })) << rest;

  // The screen may show the page's frames late on a busy machine, so each
  // step waits until the screen has caught up. A cycle goes wrong when the
  // word logo does not come back whole within kSettle of the turn back's end,
  // or when it shows anything else (blank, a face turned) once it was whole.
  constexpr int kCycles = 5;
  constexpr auto kSettle = 20s;
  constexpr auto kHold = 2s;
  constexpr auto kEvery = 50ms;
  using Clock = std::chrono::steady_clock;
  auto whole = [&] { return std::abs(screen.ink(logo) - rest) * 10 <= rest; };
  std::vector<std::string> wrong_cycles;
  int samples = 0, wrong_samples = 0;
  {
    BusyCores busy;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      screen.move_pointer(logo.x + logo.width / 2, logo.y + logo.height / 2);
      ASSERT_TRUE(turned(shell, "ka-spin")) << "cycle " << cycle;
      ASSERT_TRUE(wait_until([&] { return !whole(); })) << "the turn never showed, cycle " << cycle;
      screen.move_pointer(away_x, away_y);
      ASSERT_TRUE(turned(shell, "ka-unspin")) << "cycle " << cycle;
      if (!wait_until(whole, kSettle)) {
        wrong_cycles.push_back(std::to_string(cycle) + ": not whole after " +
                               std::to_string(kSettle.count()) + " s");
        continue;
      }
      int wrong = 0, taken = 0;
      for (const auto since = Clock::now(); Clock::now() - since < kHold; ++taken) {
        if (!whole()) ++wrong;
        std::this_thread::sleep_for(kEvery);  // the sampling rate, not a wait for anything
      }
      samples += taken;
      wrong_samples += wrong;
      if (wrong) {
        wrong_cycles.push_back(std::to_string(cycle) + ": " + std::to_string(wrong) + "/" +
                               std::to_string(taken) + " samples");
      }
    }
  }
  std::string detail;
  for (const auto& c : wrong_cycles) detail += " [" + c + "]";
  EXPECT_TRUE(wrong_cycles.empty()) << wrong_cycles.size() << " of " << kCycles
                                    << " cycles went wrong" << detail;
  std::printf("logo: %zu of %d cycles wrong, %d of %d samples after it came whole (ink at rest %d px)\n",
              wrong_cycles.size(), kCycles, wrong_samples, samples, rest);
}

}  // namespace
}  // namespace ombrel::shell_test

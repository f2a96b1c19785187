// The real shell under a private X display: start page, window, persistence.
#include <gtest/gtest.h>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellWindow = ShellDesktop;

TEST_F(ShellWindow, OpensTheDeadlinePageInAMaximizedWindowThatKeepsItsTitle) {
  ShellProcess shell = launch();

  // The root answers with the start redirect, which replaces itself.
  const Json loads = shell.request({{"op", "loads"}})["loads"];
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads[0]["uri"], "ombrel://localhost/");
  EXPECT_EQ(shell.eval("return [location.href, history.length]"),
            Json::array({"ombrel://localhost/ombrel-deadlines/index.html", 1}));

  // The add-on script runs in the main frame only; the bridge in every frame.
  EXPECT_EQ(shell.eval("const f = document.createElement('iframe'); f.src = '/ombrel-deadlines/manifest.webmanifest';"
                       "const loaded = new Promise((r) => f.addEventListener('load', r));"
                       "document.body.appendChild(f); await loaded;"
                       "const w = f.contentWindow; const seen = [window.__ombrelWin,"
                       "  w.__ombrelWin === undefined, typeof w.__OMBREL_BRIDGE__.invoke];"
                       "f.remove(); return seen"),
            Json::array({1, true, "function"}));

  // The page's own title never reaches the window.
  shell.eval("document.title = '3 · Fristen'; return null");
  // The web view hears of a title before the answer of a later script: by then
  // a window that followed the page's title would show it.
  EXPECT_EQ(shell.eval("return document.title"), "3 · Fristen");
  EXPECT_EQ(shell.request({{"op", "window"}})["title"], "Ombrel Ruduziraz");
  EXPECT_EQ(shell.request({{"op", "window"}})["icon"], Json::array({64, 64}));  // the application icon

  auto window = [&] { return shell.request({{"op", "window"}}); };
  EXPECT_TRUE(wait_until([&] { return window()["maximized"] == true; }));
  EXPECT_GT(window()["width"].get<int>(), 1440);

  shell.request({{"op", "unmaximize"}});
  EXPECT_TRUE(wait_until([&] {
    const Json w = window();
    return w["maximized"] == false && w["width"] == 1440 && w["height"] == 900;
  })) << window().dump();

  shell.request({{"op", "resize"}, {"width", 400}, {"height", 300}});
  EXPECT_TRUE(wait_until([&] {
    const Json w = window();
    return w["width"] == 960 && w["height"] == 600;
  })) << window().dump();

  EXPECT_TRUE(closes_with(shell));
}

TEST_F(ShellWindow, KeepsTheStoredDocumentAcrossLaunches) {
  const std::string title = "Rohschnitt an Kunde (Persistenz)";
  {
    ShellProcess first = launch();
    const Json doc = {
        {"v", 1},
        {"items", Json::array({{{"id", "persist-1"}, {"title", title}, {"kunde", "Nordlicht"},
                                {"art", "abgabe"}, {"due", "2030-01-15"}, {"time", ""}, {"note", ""},
                                {"repeat", ""}, {"done", false}, {"doneAt", nullptr},
                                {"created", 1700000000000LL}, {"spawned", false}}})},
        {"settings", {{"warn", 3}, {"brief", false}, {"view", "heute"}, {"welcomed", true}}}};
    // Stored while the page runs, then read by the page on reload; the
    // leaving page's own save is held back so that it cannot overwrite it.
    first.eval("const set = Storage.prototype.setItem;"
               "Storage.prototype.setItem = function () {};"
               "set.call(localStorage, 'ombrel-deadlines', " + Json(doc.dump()).dump() + ");"
               "setTimeout(() => location.reload(), 10); return null");
    ASSERT_TRUE(wait_until([&] { return first.request({{"op", "loads"}})["loads"].size() >= 3; }));
    ASSERT_TRUE(closes_with(first));
  }
  ShellProcess second = launch();
  const Json stored = second.eval(
      "const doc = JSON.parse(localStorage.getItem('ombrel-deadlines') || '{}');"
      "return (doc.items || []).map((item) => item.title)");
  EXPECT_EQ(stored, Json::array({title}));
  EXPECT_TRUE(closes_with(second));
}

}  // namespace
}  // namespace ombrel::shell_test

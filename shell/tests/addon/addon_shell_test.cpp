// The desktop add-on script in the real shell (Xvfb, a recording default
// handler): external addresses on the deadline page reach the opener once and
// the web view stays; portal requests reach vl_fetch; the page keeps
// its look apart from the body's background.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using AddonInShell = ShellDesktop;

const char* const kDeadlinePage = "ombrel://localhost/ombrel-deadlines/index.html";

std::string portal_setting(const char* key) {
  std::ifstream in(OMBREL_PORTAL_JSON);
  return Json::parse(std::string(std::istreambuf_iterator<char>(in), {})).at(key);
}

TEST_F(AddonInShell, ExternalAddressesReachTheOpenerOnceAndThePageStays) {
  const RecordingOpener opener(user);
  ShellProcess shell = launch();

  const std::string brand = shell.eval("return new URL(document.querySelector('a.brand').getAttribute('href')).href");
  shell.eval("document.querySelector('a.brand b').click(); return null");
  ASSERT_TRUE(opener.wait_opened(1));
  shell.eval("document.querySelector('#kal img').click(); return null");
  ASSERT_TRUE(opener.wait_opened(2));
  // a link without a target: only the add-on script opens it
  shell.eval(click_link("https://example.org/plain"));
  ASSERT_TRUE(opener.wait_opened(3));
  EXPECT_EQ(shell.eval("return window.open('https://example.org/window')"), nullptr);
  ASSERT_TRUE(opener.wait_opened(4));
  // links the script leaves alone: the page's own addresses and downloads
  shell.eval("const a = document.createElement('a'); a.href = 'https://example.org/file.json'; a.download = '';"
             "a.addEventListener('click', (e) => e.preventDefault()); document.body.appendChild(a); a.click();"
             "a.remove(); return null");
  // The last ones mark the end: nothing else came in between, and a second mark
  // opened once the first is in catches anything that came twice.
  shell.eval(click_link("https://example.org/end"));
  ASSERT_TRUE(opener.wait_opened(5));
  shell.eval(click_link("https://example.org/end-again"));
  ASSERT_TRUE(opener.wait_opened(6));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{brand, portal_setting("website"), "https://example.org/plain",
                                                 "https://example.org/window", "https://example.org/end",
                                                 "https://example.org/end-again"}));
  EXPECT_EQ(shell.eval("return location.href"), kDeadlinePage);
  EXPECT_EQ(shell.eval("return window.__ombrelWin"), 1);
}

TEST_F(AddonInShell, PortalRequestsGoToTheNativeSideOtherPathsToTheAssets) {
  ShellProcess shell = launch();
  // Answered by vl_fetch: the portal's reserved example host never resolves,
  // and the exchange's failure text names the address it was given, the
  // portal base with the page's path and query (the fragment dropped).
  const Json bridged = shell.eval(
      "try { const r = await fetch('/api/ping?x=1#top'); return ['response', r.status] }"
      "catch (e) { return [typeof e === 'string' ? 'native' : 'web view', String(e)] }");
  EXPECT_EQ(bridged[0], "native") << bridged.dump();
  EXPECT_EQ(bridged[1].get<std::string>().rfind(portal_setting("portalBase") + "/api/ping?x=1: ", 0), 0u)
      << bridged.dump();
  // /API/ is not a portal path: the asset scheme answers it (start redirect page)
  EXPECT_EQ(shell.eval("const r = await fetch('/API/ping'); return r.status"), 200);
}

TEST_F(AddonInShell, TheDeadlinePageKeepsItsLookApartFromTheBackground) {
  ShellProcess shell = launch();
  // Every computed style and box of the page with the add-on's style element
  // and the body's inline style (the window frame pass) on, then off.
  const Json diffs = shell.eval(R"JS(
    // past the styling step's timers (set at the page's start, due within 2.5 s) and the welcome splash
    await new Promise((ok) => setTimeout(ok, 2500));
    while (!document.querySelector('#splash').hidden) await new Promise((ok) => setTimeout(ok, 50));
    const sheets = [...document.querySelectorAll('style')].filter((s) => s.textContent.includes('.ka-wa'));
    if (sheets.length !== 1) return 'add-on style elements: ' + sheets.length;
    const snap = () => [document.documentElement, ...document.querySelectorAll('body, body *')].map((el) => {
      const cs = getComputedStyle(el);
      const r = el.getBoundingClientRect();
      const props = { box: [r.x, r.y, r.width, r.height].join(' ') };
      for (const p of cs) props[p] = cs.getPropertyValue(p);
      return [el.tagName + '#' + el.id + '.' + (el.getAttribute('class') || ''), props];
    });
    const desk = snap();
    const inline = document.body.getAttribute('style');
    document.body.removeAttribute('style');
    sheets[0].disabled = true;
    const own = snap();
    sheets[0].disabled = false;
    if (inline !== null) document.body.setAttribute('style', inline);
    if (own.length !== desk.length) return 'elements differ';
    const out = [];
    own.forEach(([el, props], i) => {
      for (const p of Object.keys(props)) {
        if (props[p] !== desk[i][1][p]) out.push([el, p, props[p], desk[i][1][p]]);
      }
    });
    return out;
  )JS");
  ASSERT_TRUE(diffs.is_array()) << diffs.dump();
  const std::string height = shell.eval("return innerHeight + 'px'");
  const Json expected = {
      {"BODY#.", "background-color", "rgb(24, 24, 24)", "rgb(28, 28, 30)"},
      {"BODY#.", "min-block-size", "0px", height},
      {"BODY#.", "min-height", "0px", height},
  };
  EXPECT_EQ(diffs, expected)
      << diffs.dump(1);
}

}  // namespace
}  // namespace ombrel::shell_test

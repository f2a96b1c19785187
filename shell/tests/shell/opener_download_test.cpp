// Links and open_url reach the user's default handler (a recording one
// here); downloads land in the download folder without overwriting.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_harness.hpp"

namespace ombrel::shell_test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    out.push_back(text.substr(start, nl - start));
  }
  return out;
}

TEST(ShellOpener, ExternalLinksAndOpenUrlReachTheDefaultHandlerFileLinksDoNot) {
  TempDir root;
  Display display;
  UserFolders user(root);
  const std::string record = install_recording_opener(user);
  ShellProcess shell(display, user);
  shell.wait_for_deadline_page();
  auto opened = [&] { return lines(read_file(record)); };
  auto wait_opened = [&](std::size_t n) { return wait_until([&] { return opened().size() >= n; }); };

  shell.eval(click_link("https://karvellon.example/link", "_blank"));
  ASSERT_TRUE(wait_opened(1));

  EXPECT_EQ(shell.eval("return await window.__OMBREL_BRIDGE__.invoke('plugin:opener|open_url', "
                       "{url: 'mailto:info@karvellon.example'})"),
            nullptr);
  ASSERT_TRUE(wait_opened(2));

  // Neither a file link nor open_url with a file address opens anything;
  // a call with the wrong invoke key is dropped.
  shell.eval(click_link("file:///etc/hostname", "_blank"));
  EXPECT_EQ(shell.eval("try { await window.__OMBREL_BRIDGE__.invoke('plugin:opener|open_url', "
                       "{url: 'file:///etc/hostname'}); return 'opened' } catch (e) { return e }"),
            "Not allowed to open url file:///etc/hostname");
  EXPECT_EQ(shell.eval("const r = await fetch('ipc://localhost/' + encodeURIComponent('plugin:opener|open_url'), {"
                       "method: 'POST', body: JSON.stringify({url: 'https://karvellon.example/wrong-key'}),"
                       "headers: {'Content-Type': 'application/json', 'Ombrel-Invoke-Key': 'x'.repeat(20)}});"
                       "return [r.status, r.headers.get('Ombrel-Invoke-Ok')]"),
            Json::array({403, nullptr}));
  // The last ones mark the end: nothing came in between, and a second mark
  // opened once the first is in catches anything that came twice.
  shell.eval(click_link("https://karvellon.example/after", "_blank"));
  ASSERT_TRUE(wait_opened(3));
  shell.eval(click_link("https://karvellon.example/end", "_blank"));
  ASSERT_TRUE(wait_opened(4));
  EXPECT_EQ(opened(), (std::vector<std::string>{"https://karvellon.example/link",
                                                 "mailto:info@karvellon.example",
                                                 "https://karvellon.example/after",
                                                 "https://karvellon.example/end"}));
  // The page stayed where it was.
  EXPECT_EQ(shell.eval("return location.href"), "ombrel://localhost/ombrel-deadlines/index.html");
}

TEST(ShellDownloads, LandUnderTheirNameWithoutOverwriting) {
  TempDir root;
  Display display;
  UserFolders user(root);
  const std::string name = "Ombrel Ruduziraz Sicherung 2026-12-14.json";
  write_file(user.downloads + "/" + name, "older file");
  ShellProcess shell(display, user);
  shell.wait_for_deadline_page();

  const std::string download =
      "const blob = new Blob([" + Json("{\"app\":\"Ombrel Ruduziraz\"}").dump() +
      "], {type: 'application/json'});"
      "const a = document.createElement('a'); a.href = URL.createObjectURL(blob);"
      "a.download = " + Json(name).dump() + "; document.body.appendChild(a); a.click(); a.remove();"
      "return null";
  const std::string first = user.downloads + "/Ombrel Ruduziraz Sicherung 2026-12-14 (1).json";
  const std::string second = user.downloads + "/Ombrel Ruduziraz Sicherung 2026-12-14 (2).json";
  shell.eval(download);
  EXPECT_TRUE(wait_until([&] { return read_file(first) == "{\"app\":\"Ombrel Ruduziraz\"}"; }));
  shell.eval(download);
  EXPECT_TRUE(wait_until([&] { return read_file(second) == "{\"app\":\"Ombrel Ruduziraz\"}"; }));
  EXPECT_EQ(read_file(user.downloads + "/" + name), "older file");

  // A name not taken yet is kept as the page gave it.
  shell.eval("const a = document.createElement('a');"
             "a.href = URL.createObjectURL(new Blob(['BEGIN:VCALENDAR'], {type: 'text/calendar'}));"
             "a.download = 'Ombrel Ruduziraz 2026-12-14.ics'; document.body.appendChild(a); a.click();"
             "a.remove(); return null");
  EXPECT_TRUE(wait_until([&] {
    return read_file(user.downloads + "/Ombrel Ruduziraz 2026-12-14.ics") == "BEGIN:VCALENDAR";
  }));
  EXPECT_EQ(shell.eval("return location.href"), "ombrel://localhost/ombrel-deadlines/index.html");
}

}  // namespace
}  // namespace ombrel::shell_test

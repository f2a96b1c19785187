// Links and open_url reach the user's default handler (a recording one
// here); downloads land in the download folder without overwriting.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellDownloads = ShellDesktop;
using ShellOpener = ShellDesktop;

TEST_F(ShellOpener, ExternalLinksAndOpenUrlReachTheDefaultHandlerFileLinksDoNot) {
  const RecordingOpener opener(user);
  ShellProcess shell = launch();

  shell.eval(click_link("https://karvellon.example/link", "_blank"));
  ASSERT_TRUE(opener.wait_opened(1));

  EXPECT_EQ(shell.eval("return await window.__OMBREL_BRIDGE__.invoke('plugin:opener|open_url', "
                       "{url: 'mailto:info@karvellon.example'})"),
            nullptr);
  ASSERT_TRUE(opener.wait_opened(2));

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
  ASSERT_TRUE(opener.wait_opened(3));
  shell.eval(click_link("https://karvellon.example/end", "_blank"));
  ASSERT_TRUE(opener.wait_opened(4));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://karvellon.example/link",
                                                 "mailto:info@karvellon.example",
                                                 "https://karvellon.example/after",
                                                 "https://karvellon.example/end"}));
  // The page stayed where it was.
  EXPECT_EQ(shell.eval("return location.href"), "ombrel://localhost/ombrel-deadlines/index.html");
}

TEST_F(ShellDownloads, LandUnderTheirNameWithoutOverwriting) {
  const std::string name = "Ombrel Ruduziraz Sicherung 2026-12-14.json";
  write_file(user.downloads + "/" + name, "older file");
  ShellProcess shell = launch();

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

// Starts a download of `content` under `name` (JavaScript expressions).
std::string start_download(const std::string& name, const std::string& content) {
  return "{ const a = document.createElement('a');"
         "a.href = URL.createObjectURL(new Blob([" + content + "], {type: 'text/plain'}));"
         "a.download = " + name + "; document.body.appendChild(a); a.click(); a.remove(); }";
}

std::map<std::string, std::string> folder_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_file(entry.path().string());
  }
  return files;
}

TEST_F(ShellDownloads, SimultaneousDownloadsUnderOneNameEachGetAFileOfTheirOwn) {
  ShellProcess shell = launch();

  // Three downloads at once, each from a frame of its own (a frame's next
  // navigation would cancel a download it has not begun yet).
  shell.eval("const frames = ['erste', 'zweite', 'dritte'].map((text) => {"
             "  const f = document.createElement('iframe'); document.body.appendChild(f);"
             "  return [f, text]; });"
             "for (const [f, text] of frames) {"
             "  const d = f.contentDocument, a = d.createElement('a');"
             "  a.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));"
             "  a.download = 'same.txt'; d.body.appendChild(a); a.click(); }"
             "return null");
  const std::map<std::string, std::string> expected{
      {"same.txt", ""}, {"same (1).txt", ""}, {"same (2).txt", ""}};
  ASSERT_TRUE(wait_until([&] {
    const auto files = folder_files(user.downloads);
    if (files.size() != 3) return false;
    for (const auto& [name, content] : files) {
      if (!expected.count(name) || content.empty()) return false;
    }
    return true;
  })) << Json(folder_files(user.downloads)).dump() << shell.error_output();
  std::multiset<std::string> contents;
  for (const auto& [name, content] : folder_files(user.downloads)) contents.insert(content);
  EXPECT_EQ(contents, (std::multiset<std::string>{"dritte", "erste", "zweite"}));
}

TEST_F(ShellDownloads, OverlongNamesAreShortenedKeepingTheExtension) {
  ShellProcess shell = launch();

  const struct {
    const char* name;     // JavaScript expression
    const char* content;
    const char* start;    // what the kept name begins with
    const char* ending;   // and ends with
  } cases[] = {
      {"'a'.repeat(300) + '.txt'", "ascii", "aaaa", "a.txt"},
      {"'\u00fc'.repeat(140) + '.json'", "umlaut", "\u00fc\u00fc", "\u00fc.json"},
  };
  for (const auto& c : cases) {
    shell.eval(start_download(c.name, std::string("'") + c.content + "'") + "return null");
  }
  ASSERT_TRUE(wait_until([&] {
    const auto files = folder_files(user.downloads);
    return files.size() == 2 && files.begin()->second.size() > 0 && files.rbegin()->second.size() > 0;
  })) << Json(folder_files(user.downloads)).dump();
  for (const auto& [name, content] : folder_files(user.downloads)) {
    EXPECT_LE(name.size(), 255u) << name;
    EXPECT_NO_THROW((void)Json(name).dump()) << "not UTF-8: " << name;
    const bool ascii = content == "ascii";
    const auto& c = cases[ascii ? 0 : 1];
    EXPECT_TRUE(name.starts_with(c.start) && name.ends_with(c.ending)) << name;
    EXPECT_GT(name.size(), 240u) << "shortened more than needed: " << name;
  }
}

TEST_F(ShellDownloads, ControlCharactersInANameBecomeUnderscores) {
  ShellProcess shell = launch();

  const struct {
    const char* name;  // JavaScript expression
    const char* kept;
  } cases[] = {
      {"'zeile\\nneu.json'", "zeile_neu.json"},
      {"'wagen\\rruecklauf.json'", "wagen_ruecklauf.json"},
      {"'tab\\tulator.ics'", "tab_ulator.ics"},
      {"'steuer\\u0001zeichen.txt'", "steuer_zeichen.txt"},
      {"'loeschen\\u007fzeichen.txt'", "loeschen_zeichen.txt"},
  };
  std::map<std::string, std::string> expected;
  for (const auto& c : cases) {
    shell.eval(start_download(c.name, std::string("'") + c.kept + "'") + "return null");
    expected[c.kept] = c.kept;
  }
  EXPECT_TRUE(wait_until([&] { return folder_files(user.downloads) == expected; }))
      << Json(folder_files(user.downloads)).dump() << shell.error_output();
  EXPECT_EQ(shell.error_output().find("CRITICAL"), std::string::npos) << shell.error_output();
  EXPECT_EQ(shell.eval("return location.href"), "ombrel://localhost/ombrel-deadlines/index.html");
}

}  // namespace
}  // namespace ombrel::shell_test

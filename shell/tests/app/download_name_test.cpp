#include <gtest/gtest.h>

#include <set>

#include "app/download_name.hpp"

namespace ombrel::app {
namespace {

TEST(DownloadName, SuggestedNamesBecomeSingleFileNames) {
  EXPECT_EQ(safe_download_name("Ombrel Ruduziraz Sicherung 2026-12-14.json"),
            "Ombrel Ruduziraz Sicherung 2026-12-14.json");
  EXPECT_EQ(safe_download_name("../../.bashrc"), "_.._.bashrc");
  EXPECT_EQ(safe_download_name("a\\b/c"), "a_b_c");
  EXPECT_EQ(safe_download_name(".hidden"), "hidden");
  EXPECT_EQ(safe_download_name(""), "download");
  EXPECT_EQ(safe_download_name(".."), "download");
  EXPECT_EQ(safe_download_name("x\ny"), "x_y");
}

TEST(DownloadName, ExistingFilesAreNeverOverwritten) {
  std::set<std::string> existing{"/d/Fristen.ics", "/d/Fristen (1).ics", "/d/README"};
  auto claim = [&](const std::string& p) { return existing.insert(p).second; };
  EXPECT_EQ(unique_download_path("/d", "Neu.ics", claim), "/d/Neu.ics");
  EXPECT_EQ(unique_download_path("/d/", "Fristen.ics", claim), "/d/Fristen (2).ics");
  EXPECT_EQ(unique_download_path("/d", "README", claim), "/d/README (1)");
  // What was handed out is taken: the same name again gets the next one.
  EXPECT_EQ(unique_download_path("/d", "Neu.ics", claim), "/d/Neu (1).ics");
}

TEST(DownloadName, OverlongNamesAreCutAtACharacterKeepingTheExtension) {
  std::set<std::string> existing;
  auto claim = [&](const std::string& p) { return existing.insert(p).second; };
  const std::string umlauts = [] {
    std::string s;
    for (int i = 0; i < 140; ++i) s += "\xC3\xBC";  // ü
    return s;
  }();
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {std::string(300, 'a') + ".txt", std::string(251, 'a') + ".txt"},
      // 250 bytes of "ü" leave 5 for ".json": 125 whole characters.
      {umlauts + ".json", umlauts.substr(0, 250) + ".json"},
      // One byte less room: the cut moves back to the character before.
      {umlauts + ".jsonx", umlauts.substr(0, 248) + ".jsonx"},
      // No extension, or one too long to be one: the name is cut as a whole.
      {std::string(300, 'b'), std::string(255, 'b')},
      {"x." + std::string(298, 'c'), "x." + std::string(253, 'c')},
  };
  for (const auto& c : cases) {
    const std::string path = unique_download_path("/d", c.name, claim);
    EXPECT_EQ(path, "/d/" + c.expected) << c.name;
  }
  // The number of a second download still fits.
  const std::string again = unique_download_path("/d", std::string(300, 'a') + ".txt", claim);
  EXPECT_EQ(again, "/d/" + std::string(247, 'a') + " (1).txt");
}

}  // namespace
}  // namespace ombrel::app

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
  auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
  EXPECT_EQ(unique_download_path("/d", "Neu.ics", exists), "/d/Neu.ics");
  EXPECT_EQ(unique_download_path("/d/", "Fristen.ics", exists), "/d/Fristen (2).ics");
  EXPECT_EQ(unique_download_path("/d", "README", exists), "/d/README (1)");
}

}  // namespace
}  // namespace ombrel::app

// The build tool's walk of the frontend folder: every file keyed by its own
// path inside the folder, symbolic links included, and nothing from outside.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <unistd.h>

#include "bundle_builder.hpp"

namespace ombrel::tools {
namespace {
namespace fs = std::filesystem;

class FrontendFolder : public ::testing::Test {
 protected:
  // Builds a root for each process and test. It holds dist, the frontend folder, and a sibling
  // outside folder whose files a link may try to reach.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ombrel-dist-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fresh_dist();
    write("outside/secret.txt", "secret");
    write("outside/dir/x.txt", "ex");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The frontend folder of every case: two files, no links.
  void fresh_dist() {
    fs::remove_all(root_ / "dist");
    write("dist/index.html", "start");
    write("dist/a/b.txt", "bee");
  }
  void write(const fs::path& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // A link at `at` (below the test folder) whose stored target is `to`, as written.
  void link(const fs::path& at, const fs::path& to) { fs::create_symlink(to, root_ / at); }

  // Maps each key to its contents, so a case can compare the whole result at once.
  std::map<std::string, std::string> read(const fs::path& dist) {
    std::map<std::string, std::string> out;
    for (const auto& f : read_frontend_folder(dist)) out[f.key] = std::string(f.bytes.begin(), f.bytes.end());
    return out;
  }
  // Returns the walk's error text, or an empty string if the walk succeeded.
  std::string error(const fs::path& dist) {
    try {
      read_frontend_folder(dist);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  fs::path root_;
};

using Files = std::map<std::string, std::string>;
const Files kPlain = {{"/index.html", "start"}, {"/a/b.txt", "bee"}};

// Adds entries without replacing any key already present.
Files with(Files files, const Files& more) {
  files.insert(more.begin(), more.end());
  return files;
}

TEST_F(FrontendFolder, LinksInsideAreKeyedByTheirOwnPath) {
  struct Case {
    const char* name;
    std::function<void()> make;
    Files want;
  };
  // Each case starts from a fresh dist. A link inside is read under its own path with its target's
  // bytes. A linked folder exposes its files under the link's name, and a dangling link inside is
  // skipped without error.
  const Case cases[] = {
      {"no links", [] {}, kPlain},
      {"file link beside its target", [&] { link("dist/a/c.txt", "b.txt"); },
       with(kPlain, {{"/a/c.txt", "bee"}})},
      {"file link to another folder", [&] { link("dist/a/start.html", "../index.html"); },
       with(kPlain, {{"/a/start.html", "start"}})},
      {"link out of the folder and back in", [&] { link("dist/round.txt", "../dist/a/b.txt"); },
       with(kPlain, {{"/round.txt", "bee"}})},
      {"link to a link", [&] {
         link("dist/a/c.txt", "b.txt");
         link("dist/d.txt", "a/c.txt");
       },
       with(kPlain, {{"/a/c.txt", "bee"}, {"/d.txt", "bee"}})},
      {"linked folder", [&] { link("dist/l", "a"); }, with(kPlain, {{"/l/b.txt", "bee"}})},
      {"linked folder holding a link", [&] {
         // Inside the linked folder l, the link c.txt is found as /l/c.txt too, giving three keys
         // for one file.
         link("dist/a/c.txt", "b.txt");
         link("dist/l", "a");
       },
       with(kPlain, {{"/a/c.txt", "bee"}, {"/l/b.txt", "bee"}, {"/l/c.txt", "bee"}})},
      {"link to a linked folder", [&] {
         // m points to l, which points to a, so b.txt appears under both link names.
         link("dist/l", "a");
         link("dist/m", "l");
       },
       with(kPlain, {{"/l/b.txt", "bee"}, {"/m/b.txt", "bee"}})},
      {"dangling link inside", [&] { link("dist/gone.txt", "nothing.txt"); }, kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_dist();
    c.make();
    EXPECT_EQ(read(root_ / "dist"), c.want);
    // The walk must give no duplicate keys, which the bundle builder refuses, even when several
    // links lead to one file.
    EXPECT_NO_THROW(BuiltBundle(read_frontend_folder(root_ / "dist"), 1));
  }
}

TEST_F(FrontendFolder, TheFolderItselfMayBeALink) {
  // A link to the folder itself is read as dist. So is a path that passes through outside and
  // comes back.
  link("linked-dist", "dist");
  EXPECT_EQ(read(root_ / "linked-dist"), kPlain);
  EXPECT_EQ(read(root_ / "outside" / ".." / "dist"), kPlain);
}

TEST_F(FrontendFolder, LinksLeadingOutOrBackUpStopTheBuild) {
  struct Case {
    const char* name;
    fs::path at;
    std::function<fs::path()> to;
  };
  // Every link leading out of dist, to its parent, or back to a folder that contains it must stop
  // the walk, and the message must name the link by its full path.
  const Case cases[] = {
      {"absolute link to a file outside", "dist/leak.txt", [&] { return root_ / "outside/secret.txt"; }},
      {"relative link to a file outside", "dist/a/leak.txt", [] { return "../../outside/secret.txt"; }},
      {"link to a folder outside", "dist/ext", [&] { return root_ / "outside/dir"; }},
      {"link to the parent of the folder", "dist/up", [] { return ".."; }},
      {"dangling link outside", "dist/gone.txt", [&] { return root_ / "outside/nothing.txt"; }},
      {"link to the folder itself", "dist/a/top", [] { return ".."; }},
      {"link to its own folder", "dist/a/self", [] { return "."; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_dist();
    link(c.at, c.to());
    const std::string message = error(root_ / "dist");
    EXPECT_NE(message.find((root_ / c.at).string()), std::string::npos) << message;
  }
}

TEST_F(FrontendFolder, LinkOutsideInsideALinkedFolderStopsTheBuild) {
  link("dist/l", "a");
  // The leaking link sits in dist/a, which is also reached as dist/l. The error must name the file
  // and say that it lies outside.
  link("dist/a/leak.txt", root_ / "outside/secret.txt");
  const std::string message = error(root_ / "dist");
  EXPECT_NE(message.find("leak.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("outside the frontend folder"), std::string::npos) << message;
}

TEST_F(FrontendFolder, VisitedListsTheLinksWalked) {
  link("dist/l", "a");
  link("dist/a/c.txt", "b.txt");
  std::vector<fs::path> visited;
  // visited receives the paths as walked, under their link names rather than their targets.
  read_frontend_folder(root_ / "dist", &visited);
  for (const char* p : {"dist", "dist/a", "dist/a/b.txt", "dist/a/c.txt", "dist/l", "dist/l/b.txt", "dist/index.html"})
    EXPECT_NE(std::find(visited.begin(), visited.end(), root_ / p), visited.end()) << p;
}

}  // namespace
}  // namespace ombrel::tools

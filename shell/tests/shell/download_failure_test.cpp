// A download that cannot be written is told in a dialog of the shell, and
// leaves no file behind: the page itself cannot know (it has already said
// "Datei geladen").
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

namespace fs = std::filesystem;

using ShellDownloads = ShellDesktop;

constexpr const char* kKey = "ombrel-deadlines";

// One open deadline, so that the calendar export has something to write,
// with a note that makes each file far larger than a page of memory.
const std::string kDocument =
    Json({{"v", 1},
          {"items",
           {{{"id", "frist-1"}, {"title", "Steuererklärung"}, {"kunde", ""}, {"art", "abgabe"},
             {"due", "2030-01-15"}, {"time", ""}, {"note", std::string(100000, 'n')},
             {"repeat", ""}, {"done", false}, {"doneAt", nullptr}, {"created", 1700000000000LL},
             {"spawned", false}}}},
          {"settings", {{"warn", 3}, {"brief", false}, {"view", "einstellungen"}, {"welcomed", true}}}})
        .dump();

// Mounts made from here on are this process's and its children's own: they
// go away with them, whatever ends them. False where that is not allowed.
bool private_mounts() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs mounted on `path` with `options` for as long as it lives; not
// mounted (mounted() false) where this process may not mount.
class Tmpfs {
 public:
  Tmpfs(const std::string& path, unsigned long flags, const std::string& options) : path_(path) {
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", flags, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~Tmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

std::map<std::string, std::uintmax_t> folder_sizes(const std::string& folder) {
  std::map<std::string, std::uintmax_t> sizes;
  for (const auto& entry : fs::directory_iterator(folder)) {
    sizes[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
  }
  return sizes;
}

TEST_F(ShellDownloads, AFileThatCannotBeWrittenIsToldAndLeavesNothingBehind) {
  const bool can_mount = private_mounts();
  ShellProcess shell = launch();
  // Stored, then read by the page on reload; the leaving page's own save is
  // held back so that it cannot overwrite it.
  shell.eval("const set = Storage.prototype.setItem; Storage.prototype.setItem = function () {};"
             "set.call(localStorage, '" + std::string(kKey) + "', " + Json(kDocument).dump() +
             "); location.reload(); return null");
  ASSERT_TRUE(wait_until([&] {
    try {
      return shell.eval("return !!document.querySelector('#bIcs')") == true;
    } catch (const std::runtime_error&) {
      return false;  // asked while the page was being replaced
    }
  })) << shell.error_output();
  const std::string date = shell.eval(
      "const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
      ".map((n) => String(n).padStart(2, '0')).join('-')");
  const std::string backup = "Ombrel Ruduziraz Sicherung " + date + ".json";
  const std::string calendar = "Ombrel Ruduziraz " + date + ".ics";

  // Each case puts something in the download folder's place (a regular
  // file, or a tmpfs with `taken` bytes in it), saves one file through the
  // settings page and takes it away again.
  const struct {
    const char* what;
    const char* button;
    std::string name;
    int error;
    bool regular_file;
    unsigned long flags;
    const char* options;
    std::size_t taken;
  } cases[] = {
      {"a regular file", "#bExp", backup, ENOTDIR, true, 0, "", 0},
      {"a regular file", "#bIcs", calendar, ENOTDIR, true, 0, "", 0},
      {"a read-only file system", "#bExp", backup, EROFS, false, MS_RDONLY, "", 0},
      {"a full file system", "#bExp", backup, ENOSPC, false, 0, "size=16k", 16 * 1024},
      {"a full file system", "#bIcs", calendar, ENOSPC, false, 0, "size=16k", 16 * 1024},
      {"room for a part of the file", "#bExp", backup, ENOSPC, false, 0, "size=64k", 48 * 1024},
      {"no inode left", "#bIcs", calendar, ENOSPC, false, 0, "nr_inodes=2", 1},
  };
  std::vector<std::string> not_mounted;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.button);
    std::optional<Tmpfs> tmpfs;
    if (c.regular_file) {
      fs::remove(user.downloads);
      write_file(user.downloads, "kein Ordner");
    } else {
      if (can_mount) tmpfs.emplace(user.downloads, c.flags, c.options);
      if (!tmpfs || !tmpfs->mounted()) {
        not_mounted.push_back(std::string(c.what) + ": " +
                              (tmpfs ? tmpfs->error() : "no private mounts"));
        continue;
      }
      if (c.taken > 0) write_file(user.downloads + "/belegt", std::string(c.taken, 'b'));
    }
    const auto before =
        c.regular_file ? std::map<std::string, std::uintmax_t>{} : folder_sizes(user.downloads);

    shell.eval("document.querySelector('" + std::string(c.button) + "').click(); return null");
    Json dialog;
    const bool told = wait_until([&] {
      dialog = shell.request({{"op", "dialog"}})["dialog"];
      return !dialog.is_null();
    });
    EXPECT_TRUE(told) << shell.error_output();
    if (told) {
      EXPECT_EQ(dialog["title"], "Ombrel Ruduziraz");
      EXPECT_EQ(dialog["text"], "Die Datei „" + c.name + "“ konnte nicht gespeichert werden: " +
                                    std::strerror(c.error));
      shell.request({{"op", "close-dialog"}});
    }

    if (c.regular_file) {
      EXPECT_EQ(read_file(user.downloads), "kein Ordner");
      fs::remove(user.downloads);
    } else {
      EXPECT_EQ(folder_sizes(user.downloads), before);
    }
    tmpfs.reset();
    fs::create_directories(user.downloads);
  }

  // With its folder back, the same download lands whole and nothing is told.
  shell.eval("document.querySelector('#bExp').click(); return null");
  EXPECT_TRUE(wait_until([&] { return Json::accept(read_file(user.downloads + "/" + backup)); }));
  EXPECT_EQ(shell.request({{"op", "dialog"}})["dialog"], nullptr);
  if (!not_mounted.empty()) {
    GTEST_SKIP() << "not tried, no tmpfs could be mounted: " << Json(not_mounted).dump();
  }
}

}  // namespace
}  // namespace ombrel::shell_test

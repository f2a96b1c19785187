// Storage that fills up or turns read-only while the page runs: the web view
// keeps the page's writes in memory and drops them on disk without a word,
// so the shell tells the user in a dialog, once per incident.
// The data folder lies on a small file system of its own (the tests run as
// root): a tmpfs that is filled up, an ext4 image that turns read-only after
// an error, as a failing disk does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "deadline_page.hpp"
#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

namespace fs = std::filesystem;

using ShellStorageTrouble = ShellDesktop;

constexpr const char* kTroubleText =
    "Speichern nicht möglich – Änderungen gehen beim Schließen verloren.";

// A file system mounted at `target` for one test, unmounted when it goes
// (also when the test fails). The test process first moves into a mount
// namespace of its own where it may, so that not even a crash leaves the
// mount behind on the machine.
class ScratchMount {
 public:
  explicit ScratchMount(std::string target) : target_(std::move(target)) {
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    fs::create_directories(target_);
  }
  ~ScratchMount() {
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  // errno of the mount, 0 when it worked.
  int mount_tmpfs(const std::string& size) {
    const std::string options = "size=" + size + ",mode=0755";
    mounted_ = mount("tmpfs", target_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_ ? 0 : errno;
  }

  // Makes an ext4 file system in `image` that turns read-only at its first
  // error, and mounts it through a loop device; what went wrong, else empty.
  std::string mount_ext4_image(const std::string& image) {
    if (truncate_to(image, 32 << 20) != 0) return "cannot make " + image;
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    auto run = [&](const std::vector<std::string>& argv) {
      const auto end = wait_process(start_process(argv, {}, devnull, devnull), 60s);
      return end && end->exit_code == 0;
    };
    const bool made = run({"/usr/sbin/mkfs.ext4", "-q", "-F", image});
    mounted_ = made && run({"/usr/bin/mount", "-t", "ext4", "-o", "loop,errors=remount-ro", image,
                           target_});
    close(devnull);
    if (!made) return "mkfs.ext4 failed on " + image;
    return mounted_ ? "" : "mounting the ext4 image " + image + " failed";
  }

  const std::string& path() const { return target_; }

  // Writes a file until the file system has no room left; the bytes written.
  std::size_t fill() {
    const int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const std::string block(64 * 1024, 'x');
    std::size_t written = 0;
    for (std::size_t chunk = block.size(); chunk > 0;) {
      const ssize_t n = write(fd, block.data(), chunk);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == ENOSPC) {
        chunk /= 2;  // the last pages, down to the last byte
      } else if (n < 0 && errno != EINTR) {
        break;
      }
    }
    close(fd);
    return written;
  }
  void empty() { unlink(filler().c_str()); }

  // Has ext4 record an error, so that it turns read-only as it does when
  // the disk fails under it; what went wrong, else empty.
  std::string fail_ext4() {
    struct stat st {};
    if (stat(target_.c_str(), &st) != 0) return "cannot stat " + target_;
    std::error_code ec;
    const fs::path device = fs::read_symlink(
        "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)), ec);
    const std::string trigger = "/sys/fs/ext4/" + device.filename().string() + "/trigger_fs_error";
    const int fd = open(trigger.c_str(), O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && write(fd, "test\n", 5) == 5;
    if (fd >= 0) close(fd);
    return done ? "" : "cannot write " + trigger;
  }

 private:
  static int truncate_to(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const int rc = ftruncate(fd, size);
    close(fd);
    return rc;
  }
  std::string filler() const { return target_ + "/filler"; }

  std::string target_;
  bool mounted_ = false;
};

// The visible message dialog of `shell`, or null.
Json dialog_of(ShellProcess& shell) { return shell.request({{"op", "dialog"}})["dialog"]; }

// Adds a deadline through the page's edit dialog, as the user would, and
// waits until the page lists it.
void add_deadline(ShellProcess& shell, const std::string& title) {
  shell.eval("document.querySelector('#add').click();"
             "document.querySelector('#dT').value = " + Json(title).dump() + ";"
             "document.querySelector('#dS').click(); return null");
  ASSERT_TRUE(wait_until([&] {
    return shell.eval("return document.body.textContent.includes(" + Json(title).dump() + ")") == true;
  }));
}

// The dialog that tells of the incident: over the main window, with its
// title (the product name) and the page's own wording. It is closed after.
void expect_trouble_dialog(ShellProcess& shell) {
  Json dialog;
  ASSERT_TRUE(wait_until([&] {
    dialog = dialog_of(shell);
    return !dialog.is_null();
  })) << "no dialog told that storing fails";
  const Json product = shell.request({{"op", "window"}})["title"];
  EXPECT_EQ(dialog["text"], kTroubleText);
  EXPECT_EQ(dialog["title"], product);
  EXPECT_EQ(dialog["over"], product);
  shell.request({{"op", "close-dialog"}});
}

TEST_F(ShellStorageTrouble, AStorageThatFillsUpIsToldInADialog) {
  ScratchMount data(root.path() + "/data-fs");
  if (const int error = data.mount_tmpfs("16m"); error != 0) {
    if (error == EPERM || error == EACCES) {
      GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << std::strerror(error);
    }
    FAIL() << "cannot mount a tmpfs: " << std::strerror(error);
  }
  const std::map<std::string, std::string> on_tmpfs{{"XDG_DATA_HOME", data.path()}};
  const std::string title = "Bei vollem Speicher angelegt";
  {
    ShellProcess shell = launch(on_tmpfs);
    EXPECT_TRUE(dialog_of(shell).is_null());  // nothing to tell while storing works
    ASSERT_GT(data.fill(), 0u);
    add_deadline(shell, title);
    expect_trouble_dialog(shell);
    EXPECT_TRUE(closes_with(shell));
  }
  // The warning was due: with room again, the next launch does not find
  // the deadline, and has nothing to tell.
  data.empty();
  ShellProcess again = launch(on_tmpfs);
  EXPECT_EQ(stored_titles(again).dump().find(title), std::string::npos) << stored_titles(again);
  EXPECT_TRUE(dialog_of(again).is_null());
  EXPECT_TRUE(closes_with(again));
}

TEST_F(ShellStorageTrouble, AStorageThatTurnsReadOnlyIsToldInADialog) {
  if (access("/dev/loop-control", F_OK) != 0) {
    GTEST_SKIP() << "no loop devices here to mount a file system image from";
  }
  ScratchMount data(root.path() + "/data-fs");
  const std::string mounted = data.mount_ext4_image(root.path() + "/data.ext4");
  ASSERT_TRUE(mounted.empty()) << mounted;
  ShellProcess shell = launch({{"XDG_DATA_HOME", data.path()}});
  EXPECT_TRUE(dialog_of(shell).is_null());
  const std::string failed = data.fail_ext4();
  ASSERT_TRUE(failed.empty()) << failed;
  add_deadline(shell, "Auf schreibgeschütztem Speicher angelegt");
  expect_trouble_dialog(shell);
  EXPECT_TRUE(closes_with(shell));
}

}  // namespace
}  // namespace ombrel::shell_test

#include "platform/linux/storage_watch.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace ombrel::linux_shell {
namespace {

// statvfs and access cost a few microseconds and no disk access: every look.
// The write probe creates an inode, which a journalling file system commits
// to disk: only every tenth look, and only while the cheap checks pass.
constexpr guint kLookSeconds = 1;
constexpr unsigned kProbeEveryLooks = 10;

// WebKit keeps local storage in this folder below its base data folder;
// before the page's first write it does not exist yet.
std::string storage_folder(const std::string& data_folder) {
  std::string folder = data_folder + "/localstorage";
  return g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR) ? folder : data_folder;
}

// A file system that turned read-only after an error (ext4's
// errors=remount-ro), or a quota used up, shows in neither statvfs nor
// access: only a write tells. An unnamed file with one byte, gone at its
// close, leaves nothing behind. Nothing when the file system cannot make
// unnamed files.
std::optional<bool> write_probe(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR) return std::nullopt;
    return false;
  }
  ssize_t written;
  do {
    written = write(fd, "", 1);
  } while (written < 0 && errno == EINTR);
  close(fd);
  return written == 1;
}

app::StorageLook look_at(const std::string& folder) {
  app::StorageLook look;
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return look;
  look.found = true;
  look.read_only = (fs.f_flag & ST_RDONLY) != 0;
  look.writable = access(folder.c_str(), W_OK | X_OK) == 0;
  if (fs.f_blocks > 0) look.free_bytes = std::uint64_t{fs.f_bavail} * fs.f_frsize;
  return look;
}

}  // namespace

StorageWatch::StorageWatch(std::string data_folder, std::function<void()> trouble)
    : data_folder_(std::move(data_folder)), trouble_(std::move(trouble)) {
  look();
  timer_ = g_timeout_add_seconds(kLookSeconds, &StorageWatch::on_tick, this);
}

StorageWatch::~StorageWatch() {
  if (timer_) g_source_remove(timer_);
}

gboolean StorageWatch::on_tick(gpointer self) {
  static_cast<StorageWatch*>(self)->look();
  return G_SOURCE_CONTINUE;
}

void StorageWatch::look() {
  const std::string folder = storage_folder(data_folder_);
  app::StorageLook look = look_at(folder);
  if (app::storage_usable(look)) {  // the cheap checks pass
    if (looks_ % kProbeEveryLooks == 0) probe_ok_ = write_probe(folder);
    look.probe_ok = probe_ok_;
  }
  ++looks_;
  if (alarm_.goes_off(app::storage_usable(look))) trouble_();
}

}  // namespace ombrel::linux_shell

#include "platform/linux/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/download_name.hpp"

namespace ombrel::linux_shell {
namespace {

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && *folder) return folder;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string result = fallback;
  g_free(fallback);
  return result;
}

// Creates `path` as a new empty file; false when something is there.
// Downloads started together are told apart here: each one's name is taken
// the moment it is chosen.
bool reserve(const std::string& path) {
  for (;;) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EEXIST) return false;
    // Anything else (no folder, no room, no permission) will not change
    // with another name: the download then fails at this one.
    return true;
  }
}

// A download that fails leaves no empty reserved file behind.
void on_failed(WebKitDownload* download, GError*, gpointer) {
  const char* uri = webkit_download_get_destination(download);
  gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  GStatBuf info;
  if (path && g_stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) g_unlink(path);
  g_free(path);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string path =
      app::unique_download_path(folder, app::safe_download_name(suggested ? suggested : ""), reserve);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // The reserved (empty) file is this download's own: it may be replaced.
  webkit_download_set_allow_overwrite(download, TRUE);
  if (uri) webkit_download_set_destination(download, uri);
  g_free(uri);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void accept_downloads_silently(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace ombrel::linux_shell

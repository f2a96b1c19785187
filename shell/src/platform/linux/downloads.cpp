#include "platform/linux/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/download_name.hpp"
#include "platform/linux/error_dialog.hpp"

namespace ombrel::linux_shell {
namespace {

// What one download needs to know of where it lands, from the choice of
// its file to its end.
struct Landing {
  std::string title;       // of the dialog that tells a failure
  std::string path;        // the file chosen for it
  int reserve_error = 0;   // why that file could not be created (0: it was)
};

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && *folder) return folder;
  g_autofree gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  return fallback;
}

// Creates `path` as a new empty file; false when something is there.
// Downloads started together are told apart here: each one's name is taken
// the moment it is chosen. Anything else that stops the creation (no folder,
// no room, a read-only file system) will not change with another name: the
// download then fails at this one, for the reason kept in `error`.
bool reserve(const std::string& path, int& error) {
  for (;;) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      error = 0;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EEXIST) return false;
    error = errno;
    return true;
  }
}

// Why `size` bytes cannot be written at `path` where the web view's own
// writing failed (it tells no reason): the errno of the same attempt, 0 when
// it succeeds now. Nothing stays behind.
int write_error(const std::string& path, guint64 size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? 0 : errno;  // not ours to try any more
  const int error = posix_fallocate(fd, 0, static_cast<off_t>(size > 0 ? size : 1));
  close(fd);
  g_unlink(path.c_str());
  return error;
}

GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// A download that fails leaves no empty reserved file behind (the web view
// removes what it wrote), and one that could not be written is told: the
// page has no way to know.
void on_failed(WebKitDownload* download, GError* error, gpointer data) {
  const auto* landing = static_cast<const Landing*>(data);
  GStatBuf info;
  if (g_stat(landing->path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    g_unlink(landing->path.c_str());
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  int system_error = landing->reserve_error;
  if (system_error == 0) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const guint64 size = response ? webkit_uri_response_get_content_length(response) : 0;
    system_error = write_error(landing->path, size);
  }
  g_autofree gchar* name = g_path_get_basename(landing->path.c_str());
  const std::string reason = system_error != 0 ? g_strerror(system_error) : error->message;
  show_error_dialog(window_of(download), landing->title,
                    std::string("Die Datei „") + name +
                        "“ konnte nicht gespeichert werden: " + reason);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* landing = static_cast<Landing*>(data);
  const std::string folder = download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  landing->path = app::unique_download_path(
      folder, app::safe_download_name(suggested ? suggested : ""),
      [&](const std::string& path) { return reserve(path, landing->reserve_error); });
  g_autofree gchar* uri = g_filename_to_uri(landing->path.c_str(), nullptr, nullptr);
  // The reserved (empty) file is this download's own: it may be replaced.
  webkit_download_set_allow_overwrite(download, TRUE);
  if (uri) webkit_download_set_destination(download, uri);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), landing);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer title) {
  auto* landing = new Landing;
  landing->title = *static_cast<const std::string*>(title);
  g_object_set_data_full(G_OBJECT(download), "ombrel-landing", landing,
                         [](gpointer p) { delete static_cast<Landing*>(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), landing);
}

}  // namespace

void accept_downloads_silently(WebKitWebContext* context, const std::string& product_name) {
  g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started),
                        new std::string(product_name),
                        [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); },
                        GConnectFlags(0));
}

}  // namespace ombrel::linux_shell

#include "platform/linux/downloads.hpp"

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

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string path = app::unique_download_path(
      folder, app::safe_download_name(suggested ? suggested : ""),
      [](const std::string& p) { return g_file_test(p.c_str(), G_FILE_TEST_EXISTS) != FALSE; });
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, FALSE);
  if (uri) webkit_download_set_destination(download, uri);
  g_free(uri);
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

/*
 * Hands URLs to GIO's default-handler lookup and shows files in the desktop's file manager.
 * Revealing first calls the session bus's FileManager1 ShowItems method. When that gets no reply,
 * it opens the item's folder with the default handler instead. Each public function returns the
 * error text on failure and nothing on success.
 */
#include "platform/linux/link_opener.hpp"

#include <gio/gio.h>

namespace ombrel::linux_shell {
namespace {

// Any failure to reach the file manager (no session bus, no service, a call error, or no reply
// within the 5000 ms timeout) yields false, so the caller falls back. The "(^ass)" argument is the
// URI array plus an empty startup id.
bool show_items_over_dbus(const std::string& uri) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  const char* uris[] = {uri.c_str(), nullptr};
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  return reply != nullptr;
}

}  // namespace

std::optional<std::string> open_with_default_handler(const std::string& url) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return error->message;
  return std::nullopt;
}

std::optional<std::string> reveal_in_file_manager(const std::string& path) {
  // Checked first because g_filename_to_uri only converts the string, so a missing path would
  // otherwise reach the file manager.
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return "the path does not exist: " + path;
  g_autoptr(GError) error = nullptr;
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) return error->message;
  if (show_items_over_dbus(uri)) return std::nullopt;

  // Fallback folder: a directory opens itself and a file opens its parent. For example,
  // /home/u/a.txt opens /home/u, with the file not selected.
  g_autofree gchar* folder = g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)
                                 ? g_strdup(path.c_str())
                                 : g_path_get_dirname(path.c_str());
  g_autofree gchar* folder_uri = g_filename_to_uri(folder, nullptr, nullptr);
  return open_with_default_handler(folder_uri ? folder_uri : "");
}

}  // namespace ombrel::linux_shell

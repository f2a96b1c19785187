#include "platform/linux/link_opener.hpp"

#include <gio/gio.h>

namespace ombrel::linux_shell {
namespace {

std::optional<std::string> take_error(GError* error) {
  std::string text = error->message;
  g_error_free(error);
  return text;
}

bool show_items_over_dbus(const std::string& uri) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  const char* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::optional<std::string> open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return take_error(error);
  return std::nullopt;
}

std::optional<std::string> reveal_in_file_manager(const std::string& path) {
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return "the path does not exist: " + path;
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) return take_error(error);
  const std::string item_uri = uri;
  g_free(uri);
  if (show_items_over_dbus(item_uri)) return std::nullopt;

  gchar* folder = g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) ? g_strdup(path.c_str())
                                                                : g_path_get_dirname(path.c_str());
  gchar* folder_uri = g_filename_to_uri(folder, nullptr, nullptr);
  g_free(folder);
  auto result = open_with_default_handler(folder_uri ? folder_uri : "");
  g_free(folder_uri);
  return result;
}

}  // namespace ombrel::linux_shell

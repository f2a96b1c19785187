/*
 * Maps the page-facing folder names to paths. Home and the XDG user folders come from GLib, and
 * the names starting with "app" append the application identifier to the user data, config or
 * cache folder. Executable and resource both resolve to the folder of the running binary. An
 * unknown name, an unset special folder or an unreadable executable link gives nothing.
 */
#include "platform/linux/known_folders.hpp"

#include <glib.h>

#include <filesystem>

namespace ombrel::linux_shell {
namespace {

std::string join(std::string_view base, std::string_view name) {
  // Uses std::filesystem joining, where an absolute name replaces base.
  return (std::filesystem::path(base) / name).string();
}

std::optional<std::string> special(GUserDirectory dir) {
  const char* path = g_get_user_special_dir(dir);
  // GLib returns null when the user has no such folder configured.
  if (!path) return std::nullopt;
  return std::string(path);
}

std::optional<std::string> executable_folder() {
  std::error_code ec;
  // /proc/self/exe links to the running binary, and its parent is the folder returned.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path().string();
}

}  // namespace

std::string app_data_folder(std::string_view identifier) {
  return join(g_get_user_data_dir(), identifier);
}

std::optional<std::string> known_folder(std::string_view name, std::string_view identifier) {
  if (name == "home") return std::string(g_get_home_dir());
  if (name == "audio") return special(G_USER_DIRECTORY_MUSIC);
  if (name == "desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (name == "document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "picture") return special(G_USER_DIRECTORY_PICTURES);
  if (name == "public") return special(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "template") return special(G_USER_DIRECTORY_TEMPLATES);
  if (name == "video") return special(G_USER_DIRECTORY_VIDEOS);
  if (name == "cache") return std::string(g_get_user_cache_dir());
  if (name == "config") return std::string(g_get_user_config_dir());
  if (name == "data" || name == "localData") return std::string(g_get_user_data_dir());
  if (name == "font") return join(g_get_user_data_dir(), "fonts");
  if (name == "runtime") return std::string(g_get_user_runtime_dir());
  if (name == "temp") return std::string(g_get_tmp_dir());
  if (name == "appData" || name == "appLocalData") return app_data_folder(identifier);
  if (name == "appConfig") return join(g_get_user_config_dir(), identifier);
  if (name == "appCache") return join(g_get_user_cache_dir(), identifier);
  // For example, identifier "x" gives <user data dir>/x/logs.
  if (name == "appLog") return join(app_data_folder(identifier), "logs");
  if (name == "executable" || name == "resource") return executable_folder();
  return std::nullopt;
}

}  // namespace ombrel::linux_shell

#pragma once
// Opening URLs with the user's default handler (GIO, never a shell command
// line) and showing files in the desktop's file manager.

#include <optional>
#include <string>

namespace ombrel::linux_shell {

// The error text on failure.
std::optional<std::string> open_with_default_handler(const std::string& url);
// Through the file manager's D-Bus interface (org.freedesktop.FileManager1);
// falls back to opening the item's folder.
std::optional<std::string> reveal_in_file_manager(const std::string& path);

}  // namespace ombrel::linux_shell

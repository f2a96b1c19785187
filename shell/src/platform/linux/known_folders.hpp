#pragma once
// The well-known folders that the path commands resolve, by name
// ("home", "download", "appData", …), after the XDG base directories.

#include <optional>
#include <string>
#include <string_view>

namespace ombrel::linux_shell {

std::optional<std::string> known_folder(std::string_view name, std::string_view identifier);

// $XDG_DATA_HOME (default ~/.local/share) joined with `identifier`: the web
// view's data folder.
std::string app_data_folder(std::string_view identifier);

}  // namespace ombrel::linux_shell

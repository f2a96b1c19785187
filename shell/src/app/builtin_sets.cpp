/*
 * Assembles the built-in command sets from the shell's dependencies, and builds placeholder sets
 * in which every command answers a fixed "not available" error.
 */
#include "app/builtin_sets.hpp"

namespace ombrel::app {

std::string unavailable_message(std::string_view set, std::string_view command,
                                std::string_view reason) {
  return "plugin:" + std::string(set) + "|" + std::string(command) +
         " is not available in this application: " + std::string(reason);
}

CommandSet make_unavailable_set(std::string name, std::vector<std::string> commands,
                                std::string reason) {
  // Each handler captures its own copy of `reason`, and the message takes the set and command
  // names from the call, not from `name`. When a command name appears twice, emplace keeps the
  // first handler.
  CommandSet set{std::move(name), {}};
  for (std::string& command : commands) {
    set.commands.emplace(std::move(command), [reason](const CommandCall& call) {
      return error_text(unavailable_message(call.set, call.command, reason));
    });
  }
  return set;
}

std::vector<CommandSet> make_builtin_sets(const BuiltinDeps& deps) {
  std::vector<CommandSet> sets;
  sets.push_back(make_path_set(deps.host));
  sets.push_back(make_event_set(deps.events));
  sets.push_back(make_window_set(deps.host));
  sets.push_back(make_webview_set(deps.host));
  sets.push_back(make_app_set(deps.context, deps.shell_version));
  // Each unavailable set answers only the exact command names listed here; any other name in that
  // set is simply not registered.
  sets.push_back(make_unavailable_set("resources", {"close"}, "it keeps no native resources"));
  sets.push_back(make_unavailable_set("image", {"from_bytes", "from_path", "new", "rgba", "size"},
                                      "it keeps no native images"));
  sets.push_back(make_unavailable_set(
      "menu",
      {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
       "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
       "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
       "set_checked", "set_enabled", "set_icon", "set_text", "text"},
      "its window has no menu"));
  // The opener set takes the permission set straight from the context.
  sets.push_back(make_opener_set(deps.host, deps.context.permissions));
  return sets;
}

}  // namespace ombrel::app

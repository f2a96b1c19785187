#pragma once
// The built-in command sets the shell registers, in this order: "path",
// "event", "window", "webview", "app", "resources", "image", "menu", then
// the link opener "opener". There is no "tray" set. Queries are answered
// from the platform layer; a command that this application cannot carry
// out answers an error naming it.

#include <string>
#include <vector>

#include "app/command_set.hpp"
#include "app/event_bus.hpp"
#include "app/shell_host.hpp"
#include "core/app_context.hpp"

namespace ombrel::app {

struct BuiltinDeps {
  ShellHost& host;
  const AppContext& context;
  EventBus& events;
  std::string shell_version;  // the version of this shell itself
};

std::vector<CommandSet> make_builtin_sets(const BuiltinDeps& deps);

// One set each (used by make_builtin_sets, and by tests).
CommandSet make_path_set(ShellHost& host);
CommandSet make_event_set(EventBus& events);
CommandSet make_window_set(ShellHost& host);
CommandSet make_webview_set(ShellHost& host);
CommandSet make_app_set(const AppContext& context, std::string shell_version);
CommandSet make_opener_set(ShellHost& host, const PermissionSet& permissions);
// A set whose every named command answers that it is not available here.
CommandSet make_unavailable_set(std::string name, std::vector<std::string> commands,
                                std::string reason);

// "plugin:<set>|<command> is not available in this application: <reason>"
std::string unavailable_message(std::string_view set, std::string_view command,
                                std::string_view reason);

}  // namespace ombrel::app

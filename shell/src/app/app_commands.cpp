// The app set: the application's name, version and identifier, the shell's
// version, the bundle type (none) and whether it opens more than one window
// (never); its listeners are unavailable.
#include "app/builtin_sets.hpp"

namespace ombrel::app {

CommandSet make_app_set(const AppContext& context, std::string shell_version) {
  using nlohmann::json;
  CommandSet set{"app", {}};
  set.commands.emplace("name", [&context](const CommandCall&) { return ok_json(context.package.name); });
  set.commands.emplace("version", [&context](const CommandCall&) {
    return ok_json(context.package.version.to_string());
  });
  set.commands.emplace("identifier", [&context](const CommandCall&) {
    return ok_json(context.config.identifier);
  });
  set.commands.emplace("velko_version", [shell_version](const CommandCall&) {
    return ok_json(shell_version);
  });
  // Started from its build folder or an unpacked copy: no installer package.
  set.commands.emplace("bundle_type", [](const CommandCall&) { return ok_json(nullptr); });
  set.commands.emplace("supports_multiple_windows", [](const CommandCall&) { return ok_json(false); });
  for (const char* name : {"register_listener", "remove_listener"}) {
    set.commands.emplace(name, [](const CommandCall& call) {
      return error_text(unavailable_message(call.set, call.command,
                                            "application events exist on mobile systems only"));
    });
  }
  return set;
}

}  // namespace ombrel::app

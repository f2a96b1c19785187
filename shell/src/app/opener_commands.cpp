// The link opener: open a URL within its scope, reveal an item in its folder.
#include <filesystem>

#include "app/builtin_sets.hpp"
#include "app/command_args.hpp"

namespace ombrel::app {
namespace fs = std::filesystem;
using nlohmann::json;

// `host` and `permissions` are captured by reference, so both must outlive the returned set.
CommandSet make_opener_set(ShellHost& host, const PermissionSet& permissions) {
  CommandSet set{"opener", {}};
  add_command(set, "open_url", [&host, &permissions](const CommandCall& call) {
    const std::string url = arg_string(call, "url");
    const std::optional<std::string> with = arg_optional_string(call, "with");
    // The permission check comes first, so a refused URL gets the permission's text even when
    // `with` is given. Only an admitted URL with `with` reaches the "not supported" answer.
    if (auto refused = permissions.check_open_url(call.judgement, url, with)) {
      return error_text(*refused);
    }
    if (with) return error_text("opening a URL with a named application is not supported");
    if (auto failed = host.open_url(url)) return error_text(*failed);
    return ok_json(nullptr);
  });
  add_command(set, "reveal_item_in_dir", [&host](const CommandCall& call) {
    const json& value = arg_value(call, "paths");
    std::vector<std::string> paths;
    // "paths" may be a single string; any other form goes through arg_string_list.
    if (value.is_string()) paths.push_back(value.get<std::string>());
    else paths = arg_string_list(call, "paths");
    // Stops at the first relative path or failed reveal, and earlier items stay revealed. Example:
    // ["/a","b"] reveals /a, then answers "the path must be absolute: b".
    for (const std::string& path : paths) {
      if (!fs::path(path).is_absolute()) return error_text("the path must be absolute: " + path);
      if (auto failed = host.reveal_item(path)) return error_text(*failed);
    }
    return ok_json(nullptr);
  });
  return set;
}

}  // namespace ombrel::app

// The path set: text operations on file paths and the well-known folders.
#include <filesystem>

#include "app/builtin_sets.hpp"
#include "app/command_args.hpp"

namespace ombrel::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Only '/' is stripped, and a lone root "/" is kept. Example: "a/b//" gives "a/b".
std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An empty input, or one that normalizes to nothing, gives "." rather than an empty string.
// Example: "a/./b/../c/" normalizes to "a/c/", then loses its trailing slash to give "a/c".
std::string normalized(const fs::path& path) {
  if (path.empty()) return ".";
  std::string text = path.lexically_normal().string();
  if (text.empty()) return ".";
  return without_trailing_separators(text);
}


}  // namespace

CommandSet make_path_set(ShellHost& host) {
  CommandSet set{"path", {}};
  add_command(set, "basename", [](const CommandCall& call) {
    // Trailing slashes are removed first, so "dir/" yields the name "dir" instead of an empty
    // filename.
    const fs::path path(without_trailing_separators(arg_string(call, "path")));
    std::string name = path.filename().string();
    // The root "/" has no filename, so it is answered with an error.
    if (name.empty() || name == "/") return error_text("Couldn't get the basename");
    // The suffix is cut only when the name is strictly longer than it. Example: "a.txt" with
    // ".txt" gives "a", but "x.txt" with "x.txt" stays whole.
    if (const auto ext = arg_optional_string(call, "ext");
        ext && name.size() > ext->size() && name.ends_with(*ext)) {
      name.resize(name.size() - ext->size());
    }
    return ok_json(name);
  });
  add_command(set, "dirname", [](const CommandCall& call) {
    const fs::path path(without_trailing_separators(arg_string(call, "path")));
    // "/" has no relative part and "file" has no parent, so both are errors. "a/b" gives "a".
    if (!path.has_relative_path() || !path.has_parent_path()) {
      return error_text("Couldn't get the parent directory");
    }
    return ok_json(path.parent_path().string());
  });
  add_command(set, "extname", [](const CommandCall& call) {
    const fs::path path(arg_string(call, "path"));
    const std::string ext = path.extension().string();
    // An extension of "" or just "." is refused. Example: "a.tar.gz" gives "gz", while "a." is an
    // error.
    if (ext.size() < 2) return error_text("Couldn't get the extension of the file");
    return ok_json(ext.substr(1));
  });
  add_command(set, "is_absolute", [](const CommandCall& call) {
    return ok_json(fs::path(arg_string(call, "path")).is_absolute());
  });
  add_command(set, "normalize", [](const CommandCall& call) {
    return ok_json(normalized(fs::path(arg_string(call, "path"))));
  });
  add_command(set, "join", [](const CommandCall& call) {
    std::string joined;  // as text: a later absolute part does not restart
    for (const std::string& part : arg_string_list(call, "paths")) {
      // Empty parts are skipped so they add no separator. Example: ["a","","/b"] joins to "a//b",
      // which normalizes to "a/b".
      if (part.empty()) continue;
      if (!joined.empty()) joined += '/';
      joined += part;
    }
    return ok_json(normalized(fs::path(joined)));
  });
  add_command(set, "resolve", [](const CommandCall& call) {
    std::error_code ec;
    // The error code is ignored. On failure current_path returns an empty path, so resolution then
    // starts from the parts alone.
    fs::path resolved = fs::current_path(ec);
    for (const std::string& part : arg_string_list(call, "paths")) resolved /= part;  // an absolute part restarts
    return ok_json(normalized(resolved));
  });
  add_command(set, "resolve_directory", [&host](const CommandCall& call) {
    const std::string directory = arg_string(call, "directory");
    const auto folder = host.known_folder(directory);
    // A folder name the host does not know is answered with an error, not null.
    if (!folder) return error_text("unknown path: the folder " + directory + " is not known");
    fs::path path(*folder);
    // A missing or empty "path" resolves to the folder itself.
    if (const auto rest = arg_optional_string(call, "path"); rest && !rest->empty()) path /= *rest;
    return ok_json(normalized(path));
  });
  return set;
}

}  // namespace ombrel::app

#pragma once
// The configuration and permission data as the build tool compiles them in
// from shell/config/, and the portable assembly of the AppContext from them.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.hpp"

namespace ombrel {

// One named rule of a command-set manifest.
struct PermissionRule {
  std::string identifier;
  std::vector<std::string> allow;  // command names without "plugin:<set>|"
  std::vector<std::string> deny;
  std::optional<std::vector<ScopeValue>> scope_allow;
  std::optional<std::vector<ScopeValue>> scope_deny;
};

// The manifest of one command set (or "core", which only has a default set).
struct SetManifest {
  std::string key;       // "core:window", "opener", "core"
  std::string set_name;  // "window", "opener"; "" for "core"
  std::vector<std::string> commands;
  std::map<std::string, PermissionRule> rules;  // by identifier
  std::vector<std::string> default_set;         // rule or "<key>:<set>" identifiers
};

struct CompiledContext {
  AppConfig config;
  std::string authors;
  std::string description;
  std::string package_name;
  std::string build_dir;
  std::vector<SetManifest> manifests;  // the vocabulary of the grant
  PermissionSet::Table grant;          // what the capability of "main" resolves to
};

// The data of this application. Defined by the generated target `ombrel_app_data`.
const CompiledContext& compiled_context();

// Assembles a context from compiled data: parses the version (SemVerError),
// loads the default window icon from `icon_source` (absent on any failure or
// when null), builds the permission set and takes the bundle.
AppContext assemble_app_context(const CompiledContext& data, AssetBundle assets,
                                const WindowIconSource* icon_source);

}  // namespace ombrel

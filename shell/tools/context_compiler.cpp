#include "context_compiler.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "bundle_builder.hpp"

namespace ombrel::tools {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

json read_json(const fs::path& file, std::vector<fs::path>* visited) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError("cannot read " + file.string());
  if (visited) visited->push_back(file);
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw ConfigError(file.string() + ": " + e.what());
  }
}

std::vector<std::string> strings(const json& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.get<std::string>());
  return out;
}

std::optional<std::string> optional_string(const json& v) {
  if (v.is_null()) return std::nullopt;
  return v.get<std::string>();
}

Rgba parse_colour(const std::string& text) {
  auto hex = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
  };
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    throw ConfigError("colour must be #RRGGBB: " + text);
  return {hex(1), hex(3), hex(5), 255};
}

WindowConfig window_config(const json& w) {
  WindowConfig c;
  c.label = w.at("label").get<std::string>();
  c.url = w.value("url", "index.html");
  c.width = w.at("width").get<std::uint32_t>();
  c.height = w.at("height").get<std::uint32_t>();
  c.min_width = w.value("minWidth", 0u);
  c.min_height = w.value("minHeight", 0u);
  c.maximized = w.value("maximized", false);
  c.background = parse_colour(w.value("background", "#FFFFFF"));
  return c;
}

// "allow-set-title" for set_title
std::string rule_suffix(const std::string& command) {
  std::string s = command;
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

SetManifest read_manifest(const json& m) {
  SetManifest s;
  s.key = m.at("key").get<std::string>();
  s.set_name = m.value("set", "");
  s.commands = strings(m.value("commands", json::array()));
  for (const auto& c : s.commands) {
    const std::string allow = "allow-" + rule_suffix(c), deny = "deny-" + rule_suffix(c);
    s.rules[allow] = PermissionRule{allow, {c}, {}, std::nullopt, std::nullopt};
    s.rules[deny] = PermissionRule{deny, {}, {c}, std::nullopt, std::nullopt};
  }
  for (const auto& r : m.value("rules", json::array())) {
    PermissionRule rule{r.at("identifier").get<std::string>(), strings(r.value("allow", json::array())),
                        strings(r.value("deny", json::array())), std::nullopt, std::nullopt};
    if (r.contains("scope")) {
      const json& scope = r["scope"];
      if (scope.contains("allow")) rule.scope_allow = scope["allow"].get<std::vector<json>>();
      if (scope.contains("deny")) rule.scope_deny = scope["deny"].get<std::vector<json>>();
    }
    if (!s.rules.emplace(rule.identifier, rule).second)
      throw ConfigError(s.key + ": rule " + rule.identifier + " defined twice");
  }
  s.default_set = strings(m.value("default", json::array()));
  return s;
}

// Resolves the capability's permissions into the grant.
class GrantResolver {
 public:
  GrantResolver(const std::vector<SetManifest>& manifests, PermissionSet::Table& table)
      : manifests_(manifests), table_(table) {}

  void grant(const json& capability, const std::string& permission) {
    capability_ = &capability;
    seen_.clear();
    resolve(permission, nullptr);
  }

 private:
  const SetManifest& manifest(const std::string& key) const {
    for (const auto& m : manifests_)
      if (m.key == key) return m;
    throw ConfigError("unknown permission set " + key);
  }

  // "<manifest key>:<identifier>", or a bare rule identifier of `within`.
  void resolve(const std::string& id, const SetManifest* within) {
    const std::size_t colon = id.rfind(':');
    const SetManifest& m = colon == std::string::npos
                               ? (within ? *within : throw ConfigError("bare permission " + id))
                               : manifest(id.substr(0, colon));
    const std::string name = colon == std::string::npos ? id : id.substr(colon + 1);
    if (!seen_.insert(m.key + ":" + name).second) return;
    if (name == "default") {
      for (const auto& item : m.default_set) resolve(item, &m);
      return;
    }
    const auto rule = m.rules.find(name);
    if (rule == m.rules.end()) throw ConfigError(m.key + ": unknown permission " + name);
    apply(m, rule->second);
  }

  GrantEntry entry(std::optional<std::uint64_t> scope_id) const {
    GrantEntry e;
    e.local = capability_->value("local", true);
    if (!e.local) e.remote_url = GlobPattern(capability_->at("remote").get<std::string>());
    for (const auto& w : strings(capability_->value("windows", json::array()))) e.windows.emplace_back(w);
    for (const auto& w : strings(capability_->value("webviews", json::array()))) e.webviews.emplace_back(w);
    e.scope_id = scope_id;
    return e;
  }

  void apply(const SetManifest& m, const PermissionRule& rule) {
    const bool has_scope = rule.scope_allow || rule.scope_deny;
    const bool has_commands = !rule.allow.empty() || !rule.deny.empty();
    ScopePair scope;
    if (rule.scope_allow) scope.allowed = *rule.scope_allow;
    if (rule.scope_deny) scope.denied = *rule.scope_deny;
    std::optional<std::uint64_t> scope_id;
    if (has_scope && !has_commands) {
      ScopePair& global = table_.global_scopes[m.set_name];
      global.allowed.insert(global.allowed.end(), scope.allowed.begin(), scope.allowed.end());
      global.denied.insert(global.denied.end(), scope.denied.begin(), scope.denied.end());
    } else if (has_scope) {
      scope_id = table_.command_scopes.size() + 1;
      table_.command_scopes[*scope_id] = scope;
    }
    for (const auto& c : rule.allow) table_.allowed["plugin:" + m.set_name + "|" + c].push_back(entry(scope_id));
    for (const auto& c : rule.deny) table_.denied["plugin:" + m.set_name + "|" + c].push_back(entry(scope_id));
  }

  const std::vector<SetManifest>& manifests_;
  PermissionSet::Table& table_;
  const json* capability_ = nullptr;
  std::set<std::string> seen_;
};

}  // namespace

CompiledContext compile_context(const fs::path& config, std::vector<fs::path>* visited) {
  CompiledContext c;
  const json app = read_json(config / "app.json", visited);
  try {
    const json& id = app.at("identity");
    c.config.product_name = id.at("productName").get<std::string>();
    c.config.version = id.at("version").get<std::string>();
    c.config.identifier = id.at("identifier").get<std::string>();
    SemVer::parse(c.config.version);  // a bad version fails the build, not the start
    const json& pkg = app.at("package");
    c.authors = pkg.at("authors").get<std::string>();
    c.description = pkg.at("description").get<std::string>();
    c.package_name = pkg.at("name").get<std::string>();
    const json& frontend = app.at("frontend");
    c.config.frontend_dist = frontend.at("dist").get<std::string>();
    c.config.dev_url = optional_string(frontend.value("devUrl", json()));
    c.config.global_script = frontend.value("globalScript", false);
    for (const auto& w : app.at("windows")) c.config.windows.push_back(window_config(w));
    c.config.main_window = window_config(app.at("mainWindow"));
    const json& sec = app.at("security");
    c.config.security.csp = optional_string(sec.value("csp", json()));
    c.config.security.dev_csp = optional_string(sec.value("devCsp", json()));
    c.config.security.freeze_prototype = sec.value("freezePrototype", false);
    c.config.security.asset_protocol = sec.value("/assetProtocol/enable"_json_pointer, false);
    c.config.security.headers = sec.value("headers", json::object()).get<std::map<std::string, std::string>>();
    c.config.security.isolation = sec.value("isolation", false);
    c.config.icon_files = strings(app.at("packaging").at("icons"));
  } catch (const json::exception& e) {
    throw ConfigError((config / "app.json").string() + ": " + e.what());
  } catch (const SemVerError& e) {
    throw ConfigError((config / "app.json").string() + ": version: " + e.what());
  }
  c.build_dir = fs::absolute(config).lexically_normal().string();

  auto sorted_json_files = [&](const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir)) {
      if (visited) visited->push_back(dir);
      for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file() && f.path().extension() == ".json") files.push_back(f.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  for (const auto& file : sorted_json_files(config / "permissions")) {
    try {
      c.manifests.push_back(read_manifest(read_json(file, visited)));
    } catch (const json::exception& e) {
      throw ConfigError(file.string() + ": " + e.what());
    }
  }
  GrantResolver resolver(c.manifests, c.grant);
  for (const auto& file : sorted_json_files(config / "capabilities")) {
    const json cap = read_json(file, visited);
    try {
      for (const auto& p : strings(cap.at("permissions"))) resolver.grant(cap, p);
    } catch (const json::exception& e) {
      throw ConfigError(file.string() + ": " + e.what());
    } catch (const ConfigError& e) {
      throw ConfigError(file.string() + ": " + e.what());
    }
  }
  return c;
}

namespace {

std::string lit(std::string_view s) {
  std::ostringstream out;
  write_string_literal(out, s);
  return out.str();
}

std::string lit_list(const std::vector<std::string>& list) {
  std::string s = "{";
  for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + lit(list[i]);
  return s + "}";
}

std::string opt_lit(const std::optional<std::string>& s) {
  return s ? "std::optional<std::string>(" + lit(*s) + ")" : "std::nullopt";
}

std::string scope_list(const std::vector<ScopeValue>& values) {
  std::string s = "{";
  for (std::size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + std::string("ScopeValue::parse(") + lit(values[i].dump()) + ")";
  return s + "}";
}

std::string pattern_list(const std::vector<GlobPattern>& patterns) {
  std::vector<std::string> texts;
  for (const auto& p : patterns) texts.push_back(p.text());
  return lit_list(texts);
}

std::string window_cpp(const WindowConfig& w) {
  std::ostringstream o;
  o << "WindowConfig{" << lit(w.label) << ", " << lit(w.url) << ", " << w.width << "u, " << w.height << "u, "
    << w.min_width << "u, " << w.min_height << "u, " << (w.maximized ? "true" : "false") << ", Rgba{"
    << int(w.background.r) << ", " << int(w.background.g) << ", " << int(w.background.b) << ", "
    << int(w.background.a) << "}}";
  return o.str();
}

void write_grants(std::ostream& out, const char* table,
                  const std::map<std::string, std::vector<GrantEntry>, std::less<>>& grants) {
  for (const auto& [name, entries] : grants) {
    out << "  c.grant." << table << "[" << lit(name) << "] = {";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const GrantEntry& e = entries[i];
      out << (i ? ", " : "") << "entry(" << (e.local ? "true" : "false") << ", " << lit(e.remote_url.text())
          << ", " << pattern_list(e.windows) << ", " << pattern_list(e.webviews) << ", "
          << (e.scope_id ? std::to_string(*e.scope_id) + "u" : "std::nullopt") << ")";
    }
    out << "};\n";
  }
}

}  // namespace

void write_context_cpp(const CompiledContext& c, std::ostream& out) {
  const AppConfig& a = c.config;
  out << "// Generated by ombrel_gen from shell/config. Do not edit.\n"
         "#include \"core/compiled_context.hpp\"\n\nnamespace ombrel {\nnamespace {\n\n"
         "GrantEntry entry(bool local, const char* remote, std::initializer_list<const char*> windows,\n"
         "                 std::initializer_list<const char*> webviews, std::optional<std::uint64_t> scope_id) {\n"
         "  GrantEntry e;\n  e.local = local;\n  if (!local) e.remote_url = GlobPattern(remote);\n"
         "  for (const char* w : windows) e.windows.emplace_back(w);\n"
         "  for (const char* w : webviews) e.webviews.emplace_back(w);\n"
         "  e.scope_id = scope_id;\n  return e;\n}\n\n"
         "CompiledContext make() {\n  CompiledContext c;\n";
  out << "  c.config.product_name = " << lit(a.product_name) << ";\n"
      << "  c.config.version = " << lit(a.version) << ";\n"
      << "  c.config.identifier = " << lit(a.identifier) << ";\n";
  for (const auto& w : a.windows) out << "  c.config.windows.push_back(" << window_cpp(w) << ");\n";
  out << "  c.config.main_window = " << window_cpp(a.main_window) << ";\n"
      << "  c.config.frontend_dist = " << lit(a.frontend_dist) << ";\n"
      << "  c.config.dev_url = " << opt_lit(a.dev_url) << ";\n"
      << "  c.config.global_script = " << (a.global_script ? "true" : "false") << ";\n"
      << "  c.config.security.csp = " << opt_lit(a.security.csp) << ";\n"
      << "  c.config.security.dev_csp = " << opt_lit(a.security.dev_csp) << ";\n"
      << "  c.config.security.freeze_prototype = " << (a.security.freeze_prototype ? "true" : "false") << ";\n"
      << "  c.config.security.asset_protocol = " << (a.security.asset_protocol ? "true" : "false") << ";\n";
  for (const auto& [k, v] : a.security.headers)
    out << "  c.config.security.headers[" << lit(k) << "] = " << lit(v) << ";\n";
  out << "  c.config.security.isolation = " << (a.security.isolation ? "true" : "false") << ";\n"
      << "  c.config.icon_files = " << lit_list(a.icon_files) << ";\n"
      << "  c.authors = " << lit(c.authors) << ";\n"
      << "  c.description = " << lit(c.description) << ";\n"
      << "  c.package_name = " << lit(c.package_name) << ";\n"
      << "  c.build_dir = " << lit(c.build_dir) << ";\n";
  for (const auto& m : c.manifests) {
    out << "  {\n    SetManifest& m = c.manifests.emplace_back();\n"
        << "    m.key = " << lit(m.key) << ";\n    m.set_name = " << lit(m.set_name) << ";\n"
        << "    m.commands = " << lit_list(m.commands) << ";\n"
        << "    m.default_set = " << lit_list(m.default_set) << ";\n";
    for (const auto& [id, r] : m.rules) {
      out << "    m.rules[" << lit(id) << "] = PermissionRule{" << lit(id) << ", " << lit_list(r.allow) << ", "
          << lit_list(r.deny) << ", ";
      out << (r.scope_allow ? "std::vector<ScopeValue>" + scope_list(*r.scope_allow) : std::string("std::nullopt")) << ", ";
      out << (r.scope_deny ? "std::vector<ScopeValue>" + scope_list(*r.scope_deny) : std::string("std::nullopt")) << "};\n";
    }
    out << "  }\n";
  }
  write_grants(out, "allowed", c.grant.allowed);
  write_grants(out, "denied", c.grant.denied);
  for (const auto& [id, pair] : c.grant.command_scopes)
    out << "  c.grant.command_scopes[" << id << "u] = ScopePair{" << scope_list(pair.allowed) << ", "
        << scope_list(pair.denied) << "};\n";
  for (const auto& [set, pair] : c.grant.global_scopes)
    out << "  c.grant.global_scopes[" << lit(set) << "] = ScopePair{" << scope_list(pair.allowed) << ", "
        << scope_list(pair.denied) << "};\n";
  out << "  return c;\n}\n\n}  // namespace\n\n"
         "const CompiledContext& compiled_context() {\n  static const CompiledContext data = make();\n"
         "  return data;\n}\n\n}  // namespace ombrel\n";
}

}  // namespace ombrel::tools

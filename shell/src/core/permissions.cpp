/*
 * Decides whether a command call may proceed and whether the link opener may open a URL. judge
 * splits the name and lets the channel command through. It then checks denied entries and gathers
 * the allowed entries whose context and window or web-view labels match; a plugin command or a
 * remote call needs at least one of these. check_open_url reads the scope ids of those gathered
 * grants, plus the opener's global scope. These scopes are compiled into glob patterns once,
 * lazily, and are shared by every thread.
 */
#include "core/permissions.hpp"

#include <mutex>

namespace ombrel {

CommandName split_command_name(std::string_view full) noexcept {
  constexpr std::string_view prefix = "plugin:";
  // Not a plugin name: set is empty and command is the full name.
  if (!full.starts_with(prefix)) return {false, {}, full};
  std::string_view rest = full.substr(prefix.size());
  const std::size_t bar = rest.find('|');
  // "plugin:opener" without a bar gives set "opener" and an empty command.
  if (bar == std::string_view::npos) return {true, rest, {}};
  const std::string_view set = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  // Anything after a second bar is dropped, so "plugin:a|b|c" gives set "a" and command "b".
  return {true, set, rest.substr(0, rest.find('|'))};
}

std::string not_allowed_message(std::string_view full_name) {
  return "Command " + std::string(full_name) + " not allowed by ACL";
}
std::string plugin_not_found_message(std::string_view set) {
  return "plugin " + std::string(set) + " not found";
}
std::string command_not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

namespace {

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) noexcept {
  for (const auto& p : patterns)
    if (p.matches(label)) return true;
  return false;
}

bool context_matches(const GrantEntry& e, const CallSite& site) noexcept {
  // A local entry admits only local calls; a remote entry admits only non-local calls whose page
  // URL matches its pattern.
  return e.local ? site.local : (!site.local && e.remote_url.matches(site.page_url));
}

}  // namespace

// One URL entry of a scope: its pattern and the application it admits.
struct UrlEntry {
  GlobPattern pattern;
  std::optional<std::string> app;  // entries without one admit only calls without `with`
};
struct UrlList {
  std::vector<UrlEntry> allowed;
  std::vector<UrlEntry> denied;
};
struct PermissionSet::UrlPatterns {
  std::once_flag once;
  UrlList global;                                // the opener's global scope
  std::map<std::uint64_t, UrlList> by_scope_id;  // the command scopes
};

namespace {

std::vector<UrlEntry> url_entries(const std::vector<ScopeValue>& values) {
  std::vector<UrlEntry> out;
  for (const auto& v : values) {
    if (!v.is_object()) continue;
    const auto url = v.find("url");
    if (url == v.end() || !url->is_string()) continue;
    // Values that are not objects with a string "url" are skipped without error; an "app" that is
    // not a string is ignored.
    UrlEntry e{GlobPattern(url->get<std::string>()), std::nullopt};
    const auto app = v.find("app");
    if (app != v.end() && app->is_string()) e.app = app->get<std::string>();
    out.push_back(std::move(e));
  }
  return out;
}

UrlList url_list(const ScopePair& pair) {
  return {url_entries(pair.allowed), url_entries(pair.denied)};
}

}  // namespace

PermissionSet::PermissionSet() : url_patterns_(std::make_unique<UrlPatterns>()) {}
PermissionSet::PermissionSet(Table table)
    : table_(std::move(table)), url_patterns_(std::make_unique<UrlPatterns>()) {}
PermissionSet::PermissionSet(PermissionSet&&) noexcept = default;
PermissionSet& PermissionSet::operator=(PermissionSet&&) noexcept = default;
PermissionSet::~PermissionSet() = default;

Judgement PermissionSet::judge(const CallSite& site) const {
  Judgement j;
  j.name = split_command_name(site.command);
  if (site.command == kChannelCommand) {
    j.admitted = true;
    return j;
  }
  // A denied entry whose context matches leaves the call with no grant.
  bool denied = false;
  // One denied entry with a matching context is enough to deny; the labels of denied entries are
  // not compared.
  if (const auto it = table_.denied.find(site.command); it != table_.denied.end())
    for (const auto& e : it->second) denied = denied || context_matches(e, site);
  // When the call is denied, the allowed table is not consulted, so grants stays empty.
  const auto allowed = denied ? table_.allowed.end() : table_.allowed.find(site.command);
  if (allowed != table_.allowed.end()) {
    for (const auto& e : allowed->second) {
      // An entry applies when its context matches and at least one of its web-view or window label
      // patterns matches.
      if (context_matches(e, site) &&
          (any_matches(e.webviews, site.webview_label) || any_matches(e.windows, site.window_label)))
        j.grants.push_back(&e);
    }
  }
  // A local application command is not subject to the grant.
  j.admitted = !j.grants.empty() || (!j.name.plugin && site.local);
  // A local application command is admitted even when a denied entry matched, because denial only
  // empties grants; a remote page calling "vl_fetch" without a grant gets "Command vl_fetch not
  // allowed by ACL".
  if (!j.admitted) j.error = not_allowed_message(site.command);
  return j;
}

const PermissionSet::UrlPatterns& PermissionSet::url_patterns() const {
  // call_once lets exactly one caller compile the lists; concurrent callers wait, and afterwards
  // every caller reads them without locks.
  std::call_once(url_patterns_->once, [this] {
    if (const auto it = table_.global_scopes.find("opener"); it != table_.global_scopes.end())
      url_patterns_->global = url_list(it->second);
    // Every command scope in the table is compiled, whether or not a grant refers to it.
    for (const auto& [id, pair] : table_.command_scopes) url_patterns_->by_scope_id[id] = url_list(pair);
  });
  return *url_patterns_;
}

std::optional<std::string> PermissionSet::check_open_url(const Judgement& judgement, std::string_view url,
                                                         std::optional<std::string_view> with) const {
  const UrlPatterns& patterns = url_patterns();
  std::vector<const UrlList*> lists;
  for (const GrantEntry* e : judgement.grants) {
    // A grant without a scope id, or with an id the table lacks, adds no list.
    if (!e->scope_id) continue;
    if (const auto it = patterns.by_scope_id.find(*e->scope_id); it != patterns.by_scope_id.end())
      lists.push_back(&it->second);
  }
  // The opener's global scope always takes part, after the grant scopes; it is empty when the
  // table has no "opener" entry.
  lists.push_back(&patterns.global);

  bool denied = false, allowed = false;
  // Deny wins across all lists: one matching denied pattern refuses the URL whatever allows it,
  // and denied entries ignore "app".
  for (const UrlList* list : lists)
    for (const auto& e : list->denied) denied = denied || e.pattern.matches(url);
  if (!denied) {
    // An allowed entry must match the URL and, when `with` is given, name exactly that
    // application; without `with`, only entries with no app count.
    for (const UrlList* list : lists)
      for (const auto& e : list->allowed)
        allowed = allowed || (e.pattern.matches(url) && (with ? e.app == *with : !e.app));
  }
  if (allowed) return std::nullopt;
  std::string error = "Not allowed to open url " + std::string(url);
  if (with) error += " with " + std::string(*with);
  return error;
}

}  // namespace ombrel

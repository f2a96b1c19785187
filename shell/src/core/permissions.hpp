#pragma once
// The permission set: which page may call which command through the invoke
// bridge, and which URLs the link opener may open. Built once with the
// application context; read-only afterwards, so any thread may judge calls.
//
// Full command names: "plugin:<set>|<command>" for a built-in command set or
// the link opener ("plugin:opener|open_url"), the bare name for an
// application command ("vl_fetch").

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/glob_pattern.hpp"

namespace ombrel {

// A scope value: boolean, number, text, list or map. A URL entry of the
// opener is {"url": "<pattern>"}.
using ScopeValue = nlohmann::json;

struct ScopePair {
  std::vector<ScopeValue> allowed;
  std::vector<ScopeValue> denied;
};

// One way in which a command may be called.
struct GrantEntry {
  bool local = true;                 // local calls only; else remote with…
  GlobPattern remote_url;            // …a pattern for the page's address
  std::vector<GlobPattern> windows;  // labels of the calling window
  std::vector<GlobPattern> webviews; // labels of the calling web view
  std::optional<std::uint64_t> scope_id;
};

// The bridge's internal command that delivers channel data: never refused.
inline constexpr std::string_view kChannelCommand = "plugin:__channel__|fetch";

// A full command name taken apart.
struct CommandName {
  bool plugin = false;       // begins with "plugin:"
  std::string_view set;      // plugin: up to the first "|"
  std::string_view command;  // plugin: between the first and second "|" ("" without "|");
                             // otherwise the full name
};
CommandName split_command_name(std::string_view full) noexcept;

// The error texts of the routing.
std::string not_allowed_message(std::string_view full_name);   // "Command {} not allowed by ACL"
std::string plugin_not_found_message(std::string_view set);    // "plugin {} not found"
std::string command_not_found_message(std::string_view name);  // "Command {} not found"

// One command call as the bridge received it.
struct CallSite {
  std::string_view command;        // the full command name
  bool local = false;              // the page lies on the application origin (the shell decides)
  std::string_view page_url;       // the page's address (matched by remote grants)
  std::string_view window_label;   // e.g. "main"
  std::string_view webview_label;  // e.g. "main"
};

struct Judgement {
  bool admitted = false;
  std::string error;                       // refused: "Command {} not allowed by ACL"
  CommandName name;                        // views into CallSite::command
  std::vector<const GrantEntry*> grants;   // the entries that apply (none for an unjudged
                                           // local application command)
};

class PermissionSet {
 public:
  struct Table {
    std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed;
    std::map<std::string, std::vector<GrantEntry>, std::less<>> denied;
    std::map<std::uint64_t, ScopePair> command_scopes;
    std::map<std::string, ScopePair, std::less<>> global_scopes;  // by set name
  };

  PermissionSet();
  explicit PermissionSet(Table table);
  PermissionSet(PermissionSet&&) noexcept;
  PermissionSet& operator=(PermissionSet&&) noexcept;
  ~PermissionSet();

  // Judges a call. Admitted: a local application command (never judged), the
  // channel command, or a call that a grant entry admits. Refused otherwise,
  // with error = "Command {} not allowed by ACL" (the full name). Whether an
  // admitted plugin set/command exists is the caller's to tell
  // (plugin_not_found_message / command_not_found_message).
  Judgement judge(const CallSite& site) const;

  // The open-URL scope check of the link opener for an admitted call of
  // "plugin:opener|open_url": nothing when `url` may be opened (with the
  // application `with`, when given); otherwise the error text "Not allowed to
  // open url {}" (+ " with {}").
  std::optional<std::string> check_open_url(const Judgement& judgement, std::string_view url,
                                            std::optional<std::string_view> with) const;

  const Table& table() const noexcept { return table_; }

 private:
  struct UrlPatterns;  // URL entries as patterns, compiled at their first use
  const UrlPatterns& url_patterns() const;

  Table table_;
  std::unique_ptr<UrlPatterns> url_patterns_;
};

}  // namespace ombrel

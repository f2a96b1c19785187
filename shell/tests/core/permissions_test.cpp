// The permission set of this application, as compiled from shell/config.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/compiled_context.hpp"
#include "core/permissions.hpp"

namespace ombrel {
namespace {

const PermissionSet& permissions() {
  static const PermissionSet set(compiled_context().grant);
  return set;
}

Judgement judge_local(std::string_view command, std::string_view window = "main") {
  return permissions().judge({command, true, "http://app.localhost/", window, window});
}

Judgement judge_remote(std::string_view command) {
  return permissions().judge({command, false, "https://example.com/", "main", "main"});
}

std::string full_name(const SetManifest& m, const std::string& command) {
  return "plugin:" + m.set_name + "|" + command;
}

// Each array holds the command count, rule count and granted-command count of one set. The sums
// are 16+4+5+22+8+1+12+18+79+3 = 168 commands and 8+4+5+22+8+1+12+4+28+2 = 94 granted. The 337
// rules are two per command (336) plus one more in opener, whose 3 commands carry 7 rules.
TEST(PermissionManifests, HoldTheCommandSetsWithTwoRulesPerCommand) {
  const std::map<std::string, std::array<std::size_t, 3>> want = {
      {"core:app", {16, 32, 8}},      {"core:event", {4, 8, 4}},   {"core:image", {5, 10, 5}},
      {"core:menu", {22, 44, 22}},    {"core:path", {8, 16, 8}},   {"core:resources", {1, 2, 1}},
      {"core:tray", {12, 24, 12}},    {"core:webview", {18, 36, 4}}, {"core:window", {79, 158, 28}},
      {"opener", {3, 7, 2}},
  };
  std::size_t commands = 0, rules = 0, granted = 0;
  for (const auto& m : compiled_context().manifests) {
    // The core manifest holds no rules of its own. It only lists the default permission of nine
    // sets; opener is not among them.
    if (m.key == "core") {
      EXPECT_TRUE(m.rules.empty());
      EXPECT_EQ(m.default_set, (std::vector<std::string>{
                                   "core:path:default", "core:event:default", "core:window:default",
                                   "core:webview:default", "core:app:default", "core:image:default",
                                   "core:resources:default", "core:menu:default", "core:tray:default"}));
      continue;
    }
    ASSERT_TRUE(want.contains(m.key)) << m.key;
    std::size_t set_granted = 0;
    for (const auto& c : m.commands) {
      // Rule names use dashes where command names use underscores, so "set_title" must have both
      // "allow-set-title" and "deny-set-title".
      std::string dashed = c;
      std::replace(dashed.begin(), dashed.end(), '_', '-');
      ASSERT_TRUE(m.rules.contains("allow-" + dashed) && m.rules.contains("deny-" + dashed)) << c;
      EXPECT_EQ(m.rules.at("allow-" + dashed).allow, std::vector<std::string>{c});
      EXPECT_EQ(m.rules.at("deny-" + dashed).deny, std::vector<std::string>{c});
      // The bool from contains adds 0 or 1 to the set's granted count.
      set_granted += compiled_context().grant.allowed.contains(full_name(m, c));
    }
    EXPECT_EQ((std::array<std::size_t, 3>{m.commands.size(), m.rules.size(), set_granted}), want.at(m.key)) << m.key;
    commands += m.commands.size();
    rules += m.rules.size();
    granted += set_granted;
  }
  EXPECT_EQ(commands, 168u);
  EXPECT_EQ(rules, 337u);
  EXPECT_EQ(granted, 94u);
  // The grant table has exactly as many names as the commands counted as granted above. It holds
  // no denials and no command scopes, so plain allow entries decide every compiled judgement.
  EXPECT_EQ(compiled_context().grant.allowed.size(), 94u);
  EXPECT_TRUE(compiled_context().grant.denied.empty());
  EXPECT_TRUE(compiled_context().grant.command_scopes.empty());
}

// A local call from window "main" is admitted exactly when the full name is in the grant table.
// Window names compare case-sensitively, so "Main" is refused just like "other" and like any
// remote origin.
TEST(PermissionSet, GrantsEveryDefaultCommandToLocalMainOnly) {
  for (const auto& m : compiled_context().manifests) {
    for (const auto& c : m.commands) {
      const std::string name = full_name(m, c);
      const bool granted = compiled_context().grant.allowed.contains(name);
      const Judgement local = judge_local(name);
      EXPECT_EQ(local.admitted, granted) << name;
      if (granted) {
        ASSERT_EQ(local.grants.size(), 1u) << name;
        // A default grant carries no scope id, so no command scope narrows it.
        EXPECT_FALSE(local.grants[0]->scope_id) << name;
        EXPECT_EQ(local.name.set, m.set_name);
        EXPECT_EQ(local.name.command, c);
      } else {
        EXPECT_EQ(local.error, "Command " + name + " not allowed by ACL");
      }
      for (const Judgement& refused : {judge_local(name, "other"), judge_local(name, "Main"), judge_remote(name)}) {
        EXPECT_FALSE(refused.admitted) << name;
        EXPECT_EQ(refused.error, "Command " + name + " not allowed by ACL");
      }
    }
  }
}

TEST(PermissionSet, JudgesTheNamedCases) {
  struct Case {
    const char* command;
    bool local;
    bool admitted;
  };
  // Only names starting with "plugin:" are checked against the grants. Other names pass from the
  // local origin and are refused remotely, except the channel command, which passes from both.
  // Malformed plugin names get the same ACL refusal message as ungranted ones.
  const Case cases[] = {
      {"plugin:window|title", true, true},
      {"plugin:window|close", true, false},
      {"plugin:window|set_title", true, false},
      {"plugin:window|internal_toggle_maximize", true, true},
      {"plugin:webview|create_webview", true, false},
      {"plugin:app|exit", true, false},
      {"plugin:opener|open_path", true, false},
      {"plugin:opener|reveal_item_in_dir", true, true},
      {"plugin:opener|open_url", true, true},
      {"plugin:tray|new", true, true},       // admitted; the shell registers no tray set
      {"plugin:foo|bar", true, false},       // unknown set: refused, never looked up
      {"plugin:window", true, false},        // no command
      {"plugin:window|title|extra", true, false},
      {"plugin:", true, false},
      {"vl_fetch", true, true},              // a local application command is not judged
      {"vl_fetch", false, false},
      {"anything_else", true, true},         // unknown application commands reach the dispatcher
      {"plugin:window|title", false, false},
      {"plugin:opener|open_url", false, false},
      {kChannelCommand.data(), false, true}, // the bridge's channel data always passes
      {kChannelCommand.data(), true, true},
  };
  for (const auto& c : cases) {
    const Judgement j = c.local ? judge_local(c.command) : judge_remote(c.command);
    EXPECT_EQ(j.admitted, c.admitted) << c.command << (c.local ? " local" : " remote");
    EXPECT_EQ(j.error, c.admitted ? "" : "Command " + std::string(c.command) + " not allowed by ACL") << c.command;
  }
}

TEST(PermissionSet, SplitsFullCommandNames) {
  struct Case {
    const char* full;
    bool plugin;
    const char* set;
    const char* command;
  };
  // After the "plugin:" prefix the text is split at "|": the first field is the set and the second
  // is the command, so "plugin:a|b|c" yields command "b". A name with no "|" yields an empty
  // command, and the prefix is matched case-sensitively.
  const Case cases[] = {
      {"plugin:window|title", true, "window", "title"},
      {"plugin:window", true, "window", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|x", true, "", "x"},
      {"vl_fetch", false, "", "vl_fetch"},
      {"Plugin:window|title", false, "", "Plugin:window|title"},
  };
  for (const auto& c : cases) {
    const CommandName n = split_command_name(c.full);
    EXPECT_EQ(n.plugin, c.plugin) << c.full;
    EXPECT_EQ(n.set, c.set) << c.full;
    EXPECT_EQ(n.command, c.command) << c.full;
  }
  EXPECT_EQ(plugin_not_found_message("tray"), "plugin tray not found");
  EXPECT_EQ(command_not_found_message("nope"), "Command nope not found");
}

TEST(PermissionSet, ChecksTheOpenerUrlScope) {
  // The scope check takes the judgement of an admitted call, since the grants it found decide
  // which URL scopes apply.
  const Judgement judgement = judge_local("plugin:opener|open_url");
  ASSERT_TRUE(judgement.admitted);
  struct Case {
    const char* url;
    std::optional<std::string_view> with;
    const char* error;  // nullptr: allowed
  };
  // Only lowercase mailto, tel, http and https URLs pass. A leading space already makes a URL
  // fail. A given "with" value, even an empty one, is refused and is named after " with " in the
  // message.
  const Case cases[] = {
      {"mailto:someone@example.com", std::nullopt, nullptr},
      {"tel:+4930123456", std::nullopt, nullptr},
      {"http://example.com/", std::nullopt, nullptr},
      {"https://example.com/a?b#c", std::nullopt, nullptr},
      {"http:\\\\example.com\\a", std::nullopt, nullptr},  // "\" counts as "/"
      {"https://", std::nullopt, nullptr},
      {"file:///etc/passwd", std::nullopt, "Not allowed to open url file:///etc/passwd"},
      {"javascript:alert(1)", std::nullopt, "Not allowed to open url javascript:alert(1)"},
      {"HTTPS://EXAMPLE.COM", std::nullopt, "Not allowed to open url HTTPS://EXAMPLE.COM"},
      {"", std::nullopt, "Not allowed to open url "},
      {" https://example.com", std::nullopt, "Not allowed to open url  https://example.com"},
      {"https://example.com", "firefox", "Not allowed to open url https://example.com with firefox"},
      {"file:///x", "", "Not allowed to open url file:///x with "},
  };
  for (const auto& c : cases) {
    // An empty optional means the URL may be opened; otherwise it holds the refusal text.
    const auto error = permissions().check_open_url(judgement, c.url, c.with);
    if (c.error) {
      EXPECT_EQ(error, std::optional<std::string>(c.error)) << c.url;
    } else {
      EXPECT_FALSE(error) << c.url << ": " << *error;
    }
  }
}

// A hand-built table tests the rules that the compiled grants never use: denials, remote entries,
// command scopes and global scopes.
TEST(PermissionSet, DeniedEntriesAndCommandScopesTakePrecedence) {
  PermissionSet::Table t;
  GrantEntry local;
  local.windows.emplace_back("main");
  GrantEntry scoped = local;
  scoped.scope_id = 1;
  GrantEntry remote;
  remote.local = false;
  remote.remote_url = GlobPattern("https://trusted.example/*");
  remote.webviews.emplace_back("main");
  // The opener grant points at command scope 1, whose first list allows and second list denies URL
  // patterns.
  t.allowed["plugin:opener|open_url"] = {scoped};
  t.allowed["plugin:s|c"] = {local, remote};
  // This name is both denied and allowed, and the denial wins.
  t.denied["plugin:s|d"] = {local};
  t.allowed["plugin:s|d"] = {local};
  // The judge arguments are: command, local flag, origin URL, window, then webview.
  t.command_scopes[1] = {{{{"url", "https://docs.example/*"}}}, {{{"url", "https://docs.example/private*"}}}};
  t.global_scopes["opener"] = {{{{"url", "https://*"}}}, {}};
  const PermissionSet set(std::move(t));

  EXPECT_FALSE(set.judge({"plugin:s|d", true, "", "main", "main"}).admitted);
  // The remote entry lists only webview "main", so window "other" is admitted while webview
  // "other" is refused. The origin must also match the glob, which rules out evil.example.
  EXPECT_TRUE(set.judge({"plugin:s|c", false, "https://trusted.example/x", "other", "main"}).admitted);
  EXPECT_FALSE(set.judge({"plugin:s|c", false, "https://evil.example/x", "main", "main"}).admitted);
  EXPECT_FALSE(set.judge({"plugin:s|c", false, "https://trusted.example/x", "main", "other"}).admitted);
  // The scoped local entry names only window "main", so webview "x" does not matter.
  const Judgement open = set.judge({"plugin:opener|open_url", true, "", "main", "x"});
  ASSERT_TRUE(open.admitted);
  EXPECT_FALSE(set.check_open_url(open, "https://docs.example/a", std::nullopt));
  EXPECT_TRUE(set.check_open_url(open, "https://docs.example/private/a", std::nullopt));
  EXPECT_FALSE(set.check_open_url(open, "https://other.example/", std::nullopt));  // global scope
}

TEST(GlobPattern, MatchesWholeTextsCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The pattern must cover the whole text. "*" matches any run, including empty text and slashes.
  // "/" and "\" match each other. In "ab*ba" the prefix and suffix cannot share the middle "b" of
  // "aba".
  const Case cases[] = {
      {"main", "main", true},       {"main", "Main", false},       {"main", "main2", false},
      {"main", "", false},          {"", "", true},                {"*", "", true},
      {"*", "any/thing", true},     {"https://*", "https://", true}, {"https://*", "https:/", false},
      {"https://*", "http://x", false}, {"a*b", "ab", true},       {"a*b", "axxb", true},
      {"a*b", "axxbc", false},      {"a*b*c", "abbc", true},       {"a*b*c", "acb", false},
      {"a/b", "a\\b", true},        {"a\\b", "a/b", true},         {"*.localhost", "x.localhost", true},
      {"**", "x", true},            {"ab*ba", "aba", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobPattern(c.pattern).matches(c.text), c.match) << c.pattern << " ~ " << c.text;
}

}  // namespace
}  // namespace ombrel

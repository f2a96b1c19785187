// The invoke routing with the application's own permission set: key, judging,
// command sets and the application command handler.
#include <gtest/gtest.h>

#include <thread>

#include "app/builtin_sets.hpp"
#include "app/invoke_router.hpp"
#include "core/app_context.hpp"

namespace ombrel::app {
namespace {

constexpr const char* kKey = "abcdefghij0123456789";
constexpr const char* kLocalPage = "ombrel://localhost";

// Stands in for the window system and keeps every call observable. It answers with a fixed
// maximized window of 2880 by 1800 at scale 2, one primary monitor and only a "home" folder. It
// records each URL opened, item revealed and script run, so a test can see exactly what reached
// the host.
struct FakeHost final : ShellHost {
  std::vector<std::string> opened, revealed, scripts;
  WindowState window_state() override {
    WindowState s;
    s.title = "Ombrel Ruduziraz";
    s.inner_size = {2880, 1800};
    s.scale_factor = 2;
    s.maximized = true;
    return s;
  }
  std::vector<MonitorInfo> monitors() override {
    MonitorInfo m;
    m.name = "screen";
    m.size = {3840, 2160};
    m.primary = m.current = true;
    return {m};
  }
  std::optional<PhysicalPosition> cursor_position() override { return PhysicalPosition{5, 6}; }
  void toggle_maximize() override {}
  std::optional<std::string> known_folder(std::string_view name) override {
    if (name == "home") return "/home/u";
    return std::nullopt;
  }
  // Returning nullopt lets the open succeed; the accepted cases below answer ok with body "null".
  std::optional<std::string> open_url(const std::string& url) override {
    opened.push_back(url);
    return std::nullopt;
  }
  std::optional<std::string> reveal_item(const std::string& path) override {
    revealed.push_back(path);
    return std::nullopt;
  }
  // Each event delivered to a listener arrives here as one script, which the event test counts.
  void run_in_page(std::string_view, const std::string& script) override { scripts.push_back(script); }
};

class InvokeRouterTest : public testing::Test {
 protected:
  // Members are built in declaration order, not in the order of this list. So context_ and host_
  // exist before events_ and router_ take references to them, and app_calls_ exists before the
  // handler can push into it.
  InvokeRouterTest()
      : context_(build_app_context(embedded_asset_bundle())),
        events_(host_),
        router_(kKey, "ombrel://localhost", context_.permissions,
                make_builtin_sets({host_, context_, events_, "1.0.0"}),
                [this](InvokeMessage&& message) {
                  // Records every command the router hands to the application, so tests can prove
                  // that refused or unkeyed calls never got this far.
                  app_calls_.push_back(message.command);
                  // Returning false tells the router that the application does not know the
                  // command; the routing table shows this becomes "Command ... not found".
                  if (message.command != "vl_fetch") return false;
                  // Answers from another thread, as the real handler does.
                  std::thread([m = std::move(message)]() mutable {
                    m.respond({true, "{\"status\":200}"});
                  }).join();
                  return true;
                }) {}

  std::optional<InvokeResponse> call(std::string command, std::string payload = "{}",
                                     std::string page = kLocalPage, std::string window = "main",
                                     std::string key = kKey) {
    // Counts answers: a route that reports success must answer exactly once, and a dropped call
    // must not answer at all. An empty result therefore means the router refused to route the
    // call.
    std::optional<InvokeResponse> answer;
    int answers = 0;
    const bool routed = router_.route(
        {std::move(command), std::move(payload), true, std::move(key), std::move(page), window, window},
        [&](InvokeResponse r) {
          ++answers;
          answer = std::move(r);
        });
    EXPECT_EQ(answers, routed ? 1 : 0);
    return answer;
  }

  AppContext context_;
  FakeHost host_;
  EventBus events_;
  std::vector<std::string> app_calls_;
  InvokeRouter router_;
};

struct RouteCase {
  const char* command;
  const char* payload;
  const char* page;
  const char* window;
  bool ok;
  const char* body;
};

TEST_F(InvokeRouterTest, RoutingTable) {
  const char* remote = "http://127.0.0.1:8123/page.html";
  // Each row gives the command, payload, page URL, window label, expected ok flag and body. Plugin
  // commands are judged by the permission set of the embedded context, so a change to that grant
  // shows up here as a changed row.
  const RouteCase cases[] = {
      {"plugin:app|name", "{}", kLocalPage, "main", true, "\"Ombrel Ruduziraz\""},
      {"plugin:app|version", "{}", kLocalPage, "main", true, "\"1.0.0\""},
      {"plugin:app|identifier", "{}", "ombrel://localhost/ombrel-deadlines/index.html", "main", true,
       "\"com.karvellon.ombrel-ruduziraz\""},
      {"plugin:window|title", "{}", kLocalPage, "main", true, "\"Ombrel Ruduziraz\""},
      {"plugin:window|inner_size", "{}", kLocalPage, "main", true, "{\"height\":1800,\"width\":2880}"},
      {"plugin:window|scale_factor", "{}", kLocalPage, "main", true, "2.0"},
      {"plugin:window|is_maximized", "{\"label\":\"main\"}", kLocalPage, "main", true, "true"},
      {"plugin:window|is_maximized", "{\"label\":\"other\"}", kLocalPage, "main", false,
       "window not found: other"},
      {"plugin:path|join", "{\"paths\":[\"/a\",\"b/\",\"../c\"]}", kLocalPage, "main", true, "\"/a/c\""},
      {"plugin:path|basename", "{\"path\":\"/x/Fristen.ics\",\"ext\":\".ics\"}", kLocalPage, "main",
       true, "\"Fristen\""},
      {"plugin:path|basename", "{}", kLocalPage, "main", false,
       "invalid args `path` for command `basename`: command basename missing required key path"},
      {"plugin:path|extname", "{\"path\":7}", kLocalPage, "main", false,
       "invalid args `path` for command `extname`: invalid type: integer `7`, expected a string"},
      {"plugin:path|resolve_directory", "{\"directory\":\"home\",\"path\":\"x\"}", kLocalPage, "main",
       true, "\"/home/u/x\""},
      {"plugin:window|close", "{}", kLocalPage, "main", false,
       "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|set_title", "{\"value\":\"x\"}", kLocalPage, "main", false,
       "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:opener|open_path", "{}", kLocalPage, "main", false,
       "Command plugin:opener|open_path not allowed by ACL"},
      {"plugin:tray|new", "{}", kLocalPage, "main", false, "plugin tray not found"},
      {"plugin:foo|bar", "{}", kLocalPage, "main", false, "Command plugin:foo|bar not allowed by ACL"},
      {"plugin:window", "{}", kLocalPage, "main", false, "Command plugin:window not allowed by ACL"},
      {"plugin:menu|new", "{}", kLocalPage, "main", false,
       "plugin:menu|new is not available in this application: its window has no menu"},
      {"no_such_command", "{}", kLocalPage, "main", false, "Command no_such_command not found"},
      {"vl_fetchx", "{}", kLocalPage, "main", false, "Command vl_fetchx not found"},
      {"vl_fetch", "{}", kLocalPage, "main", true, "{\"status\":200}"},
      // Remote pages: refused, whatever the command.
      {"vl_fetch", "{}", remote, "main", false, "Command vl_fetch not allowed by ACL"},
      {"plugin:app|name", "{}", remote, "main", false, "Command plugin:app|name not allowed by ACL"},
      {"plugin:opener|open_url", "{\"url\":\"https://a.example/\"}", remote, "main", false,
       "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:app|name", "{}", "http://localhost/", "main", false,
       "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", "{}", "ombrel://localhost.evil.example/", "main", false,
       "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", "{}", "", "main", false, "Command plugin:app|name not allowed by ACL"},
      // Another window label: no plugin command.
      {"plugin:window|title", "{}", kLocalPage, "", false, "Command plugin:window|title not allowed by ACL"},
  };
  // SCOPED_TRACE names the failing row, since all rows share one loop.
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + c.page);
    const auto answer = call(c.command, c.payload, c.page, c.window);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->body, c.body);
  }
  // Only the three non-plugin calls from the local page reach the handler. The remote vl_fetch is
  // refused by the ACL before it gets there, and plugin commands never reach it at all.
  EXPECT_EQ(app_calls_, (std::vector<std::string>{"no_such_command", "vl_fetchx", "vl_fetch"}));
}

TEST_F(InvokeRouterTest, WrongKeyIsDroppedWithoutRunning) {
  // The keys tried are empty, one with its last character changed, and one with an extra
  // character. Each must be dropped with no answer at all.
  for (const char* key : {"", "abcdefghij012345678X", "abcdefghij0123456789x"}) {
    EXPECT_FALSE(call("plugin:opener|open_url", "{\"url\":\"https://a.example/\"}", kLocalPage,
                      "main", key));
    EXPECT_FALSE(call("vl_fetch", "{}", kLocalPage, "main", key));
  }
  // Neither the host nor the application handler may have run for any call with a wrong key.
  EXPECT_TRUE(host_.opened.empty());
  EXPECT_TRUE(app_calls_.empty());
}

TEST_F(InvokeRouterTest, OpenUrlWithinItsScope) {
  // Only http, https, mailto and tel URLs pass, and the scheme is matched case-sensitively. Naming
  // an application to open with is refused. A refusal quotes the URL exactly as given, even when
  // it is empty.
  const struct {
    const char* payload;
    bool ok;
    const char* body;
  } cases[] = {
      {R"({"url":"https://karvellon.example/"})", true, "null"},
      {R"({"url":"http://a.example/x"})", true, "null"},
      {R"({"url":"mailto:info@karvellon.example"})", true, "null"},
      {R"({"url":"tel:+4930123"})", true, "null"},
      {R"({"url":"file:///etc/passwd"})", false, "Not allowed to open url file:///etc/passwd"},
      {R"x({"url":"javascript:alert(1)"})x", false, "Not allowed to open url javascript:alert(1)"},
      {R"({"url":"HTTPS://A.EXAMPLE/"})", false, "Not allowed to open url HTTPS://A.EXAMPLE/"},
      {R"({"url":""})", false, "Not allowed to open url "},
      {R"({"url":"https://a.example/","with":"firefox"})", false,
       "Not allowed to open url https://a.example/ with firefox"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto answer = call("plugin:opener|open_url", c.payload);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->body, c.body);
  }
  // The host sees only the four accepted URLs, in order, so refused ones never reach it.
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"https://karvellon.example/", "http://a.example/x",
                                                     "mailto:info@karvellon.example", "tel:+4930123"}));
  // reveal_item_in_dir takes a list of paths and hands the path to the host.
  const auto reveal = call("plugin:opener|reveal_item_in_dir", R"({"paths":["/tmp/a.json"]})");
  ASSERT_TRUE(reveal);
  EXPECT_TRUE(reveal->ok) << reveal->body;
  EXPECT_EQ(host_.revealed, std::vector<std::string>{"/tmp/a.json"});
}

TEST_F(InvokeRouterTest, EventsReachTheirListeners) {
  // The body of the listen answer is the new listener id, used later to unlisten. Handler number
  // 41 must appear in the script that the emit runs.
  const auto id = call("plugin:event|listen", R"({"event":"sync:done","target":{"kind":"Any"},"handler":41})");
  ASSERT_TRUE(id && id->ok);
  ASSERT_TRUE(call("plugin:event|listen", R"({"event":"other","target":"main","handler":42})")->ok);
  // Only the "sync:done" listener matches, so exactly one script runs, carrying handler 41 and the
  // payload as given; the listener for "other" stays silent.
  ASSERT_TRUE(call("plugin:event|emit", R"({"event":"sync:done","payload":{"n":3}})")->ok);
  ASSERT_EQ(host_.scripts.size(), 1u);
  EXPECT_NE(host_.scripts[0].find("__run(41,"), std::string::npos);
  EXPECT_NE(host_.scripts[0].find("\"payload\":{\"n\":3}"), std::string::npos);

  // The id body is inserted raw as the eventId number.
  ASSERT_TRUE(call("plugin:event|unlisten", "{\"event\":\"sync:done\",\"eventId\":" + id->body + "}")->ok);
  ASSERT_TRUE(call("plugin:event|emit", R"({"event":"sync:done","payload":null})")->ok);
  // After unlisten, the same emit finds no listener and still answers ok, so no new script runs.
  EXPECT_EQ(host_.scripts.size(), 1u);

  // An event name containing a space and "!" is refused.
  const auto bad = call("plugin:event|emit", R"({"event":"bad name!"})");
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->ok);
}

}  // namespace
}  // namespace ombrel::app

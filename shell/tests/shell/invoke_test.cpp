// The invoke bridge end to end: the page's invoke(), the transport, the
// routing answers, events, and pages of another origin.
#include <gtest/gtest.h>

#include "shell_desktop.hpp"

namespace ombrel::shell_test {
namespace {

using ShellInvoke = ShellDesktop;

// Calls invoke in the page; "ok:" + JSON of the value, or "err:" + the error.
std::string invoke_script(const std::string& command, const Json& args) {
  // A resolved value and a rejection both end up as one string, so each case compares with a
  // single expected text.
  return "try { const v = await window.__OMBREL_BRIDGE__.invoke(" + Json(command).dump() + ", " +
         args.dump() + "); return 'ok:' + JSON.stringify(v) } catch (e) { return 'err:' + e }";
}

TEST_F(ShellInvoke, LocalPageCallsAreRoutedAndAnswered) {
  ShellProcess shell = launch();

  // Each case pairs a command and its arguments with the exact string invoke_script must return.
  // The failures show that unknown plugins, unknown commands and ACL refusals each get their own
  // message.
  const struct {
    const char* command;
    Json args;
    const char* answer;
  } cases[] = {
      {"plugin:app|name", Json::object(), "ok:\"Ombrel Ruduziraz\""},
      {"plugin:app|version", Json::object(), "ok:\"1.0.0\""},
      {"plugin:window|title", Json::object(), "ok:\"Ombrel Ruduziraz\""},
      {"plugin:window|is_maximized", Json::object(), "ok:true"},
      {"plugin:path|basename", {{"path", "/a/b.json"}}, "ok:\"b.json\""},
      {"plugin:window|close", Json::object(), "err:Command plugin:window|close not allowed by ACL"},
      {"plugin:tray|new", Json::object(), "err:plugin tray not found"},
      {"keine_funktion", Json::object(), "err:Command keine_funktion not found"},
      // Application commands reach the portal's dispatcher, unjudged.
      {"vl_fetch", {{"url", "https://karvellon.example/api/x"}, {"method", "GET"}}, "err:nicht erlaubt"},
  };
  // All cases run in turn in the same page. A mismatch reports the command it belongs to.
  for (const auto& c : cases) {
    EXPECT_EQ(shell.eval(invoke_script(c.command, c.args)), c.answer) << c.command;
  }
  // window|close was refused: the window is still there.
  EXPECT_EQ(shell.request({{"op", "window"}})["title"], "Ombrel Ruduziraz");

  // A sandboxed frame of the page has an opaque origin: it is not local.
  EXPECT_EQ(shell.eval("const f = document.createElement('iframe'); f.sandbox = 'allow-scripts';"
                       "f.srcdoc = '<script>__OMBREL_BRIDGE__.invoke(\"plugin:app|name\", {}).then("
                       "() => parent.postMessage(\"answered\", \"*\"),"
                       "(e) => parent.postMessage(String(e), \"*\"))</' + 'script>';"
                       "const got = new Promise((r) => addEventListener('message', (e) => r(e.data)));"
                       "document.body.appendChild(f); const answer = await got; f.remove(); return answer"),
            "Command plugin:app|name not allowed by ACL");

  // Events: a listener in the page gets what is emitted.
  EXPECT_EQ(shell.eval("const B = window.__OMBREL_BRIDGE__;"
                       "let got; const arrived = new Promise((r) => { got = r; });"
                       "await B.invoke('plugin:event|listen', {event: 'probe', target: {kind: 'Any'},"
                       "  handler: B.transformCallback(got, true)});"
                       "await B.invoke('plugin:event|emit', {event: 'probe', payload: {n: 7}});"
                       "const e = await arrived; return [e.event, e.payload]"),
            Json::array({"probe", {{"n", 7}}}));
}

// Sends `text` as the argument text of an invoke call.
std::string invoke_raw_script(const std::string& command, const std::string& text_expression) {
  // JSON.stringify is swapped only while invoke() is called, so whatever the bridge stringifies
  // during that call becomes `text`. The finally block restores it before the answer is awaited,
  // so the result itself is stringified normally.
  return "const text = " + text_expression + "; const stringify = JSON.stringify;"
         "JSON.stringify = () => text;"
         "let call; try { call = window.__OMBREL_BRIDGE__.invoke(" + Json(command).dump() + ", {}) }"
         "finally { JSON.stringify = stringify }"
         "try { const v = await call; return 'ok:' + JSON.stringify(v) } catch (e) { return 'err:' + e }";
}

TEST_F(ShellInvoke, DeeplyNestedArgumentsAreRefusedAndTheProcessGoesOn) {
  ShellProcess shell = launch();
  // A listener for 'deep' is registered first, so the emit cases below have an event that is
  // listened to.
  shell.eval("const B = window.__OMBREL_BRIDGE__;"
             "await B.invoke('plugin:event|listen', {event: 'deep', target: {kind: 'Any'},"
             "  handler: B.transformCallback(() => {}, false)}); return null");

  // This is a script expression evaluated in the page: an array nested 200000 levels deep, built
  // there rather than sent from the test.
  const std::string deep = "'['.repeat(200000) + ']'.repeat(200000)";
  // Each case buries the deep array in the arguments of a command whose other fields would be
  // valid on their own.
  const struct {
    const char* command;
    std::string text;
  } cases[] = {
      {"plugin:event|emit", "'{\"event\":\"deep\",\"payload\":' + " + deep + " + '}'"},
      {"plugin:event|emit_to", "'{\"event\":\"deep\",\"target\":\"main\",\"payload\":' + " + deep + " + '}'"},
      {"plugin:path|basename", "'{\"path\":\"/a/b\",\"x\":' + " + deep + " + '}'"},
      {"vl_fetch", "'{\"url\":\"https://karvellon.example/api/x\",\"method\":\"GET\",\"x\":' + " + deep + " + '}'"},
  };
  for (const auto& c : cases) {
    const Json answer = shell.eval(invoke_raw_script(c.command, c.text));
    ASSERT_TRUE(answer.is_string()) << c.command;
    const std::string text = answer;
    // Only the first 200 characters are printed, since a refusal may echo part of the enormous
    // argument.
    EXPECT_TRUE(text.starts_with("err:")) << c.command << ": " << text.substr(0, 200);
    // The refusal must mention nesting, which tells it apart from other errors such as a bad
    // command.
    EXPECT_NE(text.find("nest"), std::string::npos) << c.command << ": " << text.substr(0, 200);
  }
  // Every other call still works, nested as deep as pages nest their data.
  EXPECT_EQ(shell.eval(invoke_script("plugin:app|name", Json::object())), "ok:\"Ombrel Ruduziraz\"");
  // A payload 100 levels deep must arrive whole. The loop unwraps it and counts the levels, so
  // [100, 1] means no level was lost.
  EXPECT_EQ(shell.eval("const B = window.__OMBREL_BRIDGE__;"
                       "let got; const arrived = new Promise((r) => { got = r; });"
                       "await B.invoke('plugin:event|listen', {event: 'nested', target: {kind: 'Any'},"
                       "  handler: B.transformCallback(got, true)});"
                       "let v = 1; for (let i = 0; i < 100; i++) v = [v];"
                       "await B.invoke('plugin:event|emit', {event: 'nested', payload: v});"
                       "let e = (await arrived).payload, depth = 0;"
                       "while (Array.isArray(e)) { e = e[0]; depth++; } return [depth, e]"),
            Json::array({100, 1}));
  // The shell process must still be running after the refusals.
  EXPECT_TRUE(shell.running());
  EXPECT_TRUE(closes_with(shell));
}

TEST_F(ShellInvoke, PagesOfAnotherOriginAreRefusedEveryCommand) {
  const RecordingOpener opener(user);
  LoopbackServer server("<!doctype html><title>fremd</title><p>fremde Seite</p>");
  ShellProcess shell = launch();

  // The navigation waits for a timeout, so eval can return its answer before the page is replaced.
  shell.eval("setTimeout(() => { location.href = " + Json(server.url()).dump() + "; }, 10); return null");
  // Both checks are needed: the window must report the foreign URL and the new document must have
  // finished loading.
  ASSERT_TRUE(wait_until([&] {
    return shell.request({{"op", "window"}})["uri"] == server.url() &&
           shell.eval("return document.readyState") == "complete";
  }));
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"plugin:app|name", Json::object()},
           {"plugin:window|title", Json::object()},
           {"plugin:opener|open_url", {{"url", "https://karvellon.example/"}}},
           {"vl_fetch", {{"url", "https://portal.karvellon.example/api/x"}, {"method", "GET"}}},
           {"keine_funktion", Json::object()}}) {
    // Every command is refused with the same ACL message, including the unknown keine_funktion and
    // the application command vl_fetch. The local page got "not found" and "nicht erlaubt" for
    // these.
    EXPECT_EQ(shell.eval(invoke_script(command, args)), "err:Command " + command + " not allowed by ACL");
  }
  // The pause gives any open_url that did get through time to reach the recording opener before
  // its list is checked.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(opener.opened(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ombrel::shell_test

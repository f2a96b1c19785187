// `vl_fetch` through the invoke bridge of the running shell: the argument
// and address tables as a page meets them (nothing of these reaches a
// network: the allowed addresses fail in the exchange before anything is
// sent), and a page's own fetch that reaches the loopback test server.
#include <gtest/gtest.h>

#include "portal/portal_base.hpp"
#include "shell_desktop.hpp"
#include "test_server.hpp"

namespace ombrel::shell_test {
namespace {

using PortalBridge = ShellDesktop;

std::string invoke(ShellProcess& shell, const std::string& command, const std::string& args_js) {
  return shell.eval("try { const v = await window.__OMBREL_BRIDGE__.invoke(" + Json(command).dump() + ", " + args_js +
                    "); return 'ok:' + JSON.stringify(v) } catch (e) { return 'err:' + e }");
}

std::string invalid_args(const std::string& key, const std::string& reason) {
  return "err:invalid args `" + key + "` for command `vl_fetch`: " + reason;
}

TEST_F(PortalBridge, ArgumentsAddressesAndNamesThroughTheRunningShell) {
  ShellProcess shell = launch();

  const std::string base(portal::kPortalBase);
  const std::string prefix(portal::kPortalPrefix);
  const std::string host = base.substr(std::string("https://").size());
  const auto url = [](const std::string& u) { return Json(u).dump(); };
  const auto wrong = [](const std::string& key, const std::string& found, const std::string& expected) {
    return invalid_args(key, "invalid type: " + found + ", expected " + expected);
  };

  const struct {
    std::string args;
    std::string answer;
  } cases[] = {
      // arguments, read in the order url, method, body, headers
      {"{}", invalid_args("url", "command vl_fetch missing required key url")},
      {"{method: 'GET'}", invalid_args("url", "command vl_fetch missing required key url")},
      {"{url: null, method: 'GET'}", wrong("url", "null", "a string")},
      {"{url: 7}", wrong("url", "integer `7`", "a string")},
      {"{url: 1.5}", wrong("url", "floating point `1.5`", "a string")},
      {"{url: true}", wrong("url", "boolean `true`", "a string")},
      {"{url: ['x']}", wrong("url", "sequence", "a string")},
      {"{url: 'https://elsewhere.example/'}", invalid_args("method", "command vl_fetch missing required key method")},
      {"{url: 'x', method: {}}", wrong("method", "map", "a string")},
      {"{url: 'x', method: 'GET', body: 5}", wrong("body", "integer `5`", "a string")},
      {"{url: 'x', method: 'GET', headers: 'a'}", wrong("headers", "string \"a\"", "a map")},
      {"{url: 'x', method: 'GET', headers: [1]}", wrong("headers", "sequence", "a map")},
      {"{url: 'x', method: 'GET', headers: {a: 'b', c: 1}}", wrong("headers", "integer `1`", "a string")},
      {"new Uint8Array([1, 2, 3])",
       invalid_args("url", "command vl_fetch expected a value for key url but the IPC call used a bytes payload")},
      // addresses outside the portal prefix
      {"{url: " + url(base) + ", method: 'GET'}", "err:nicht erlaubt"},
      {"{url: " + url(base + ":8443/api") + ", method: 'GET'}", "err:nicht erlaubt"},
      {"{url: " + url("https://user@" + host + "/api") + ", method: 'GET'}", "err:nicht erlaubt"},
      {"{url: " + url(base + ".evil.example/api") + ", method: 'GET'}", "err:nicht erlaubt"},
      {"{url: " + url("HTTPS" + prefix.substr(5)) + ", method: 'GET'}", "err:nicht erlaubt"},
      {"{url: " + url("http://" + host + "/api") + ", method: 'POST', body: 'x', headers: null}", "err:nicht erlaubt"},
      // allowed addresses reach the exchange, which refuses to send these
      {"{url: " + url(prefix) + ", method: ''}", "err:" + prefix + ": Network Error: invalid method ''"},
      {"{url: " + url(prefix + "api") + ", method: 'GET', headers: {'X-Bad': 'a\\r\\nb'}}",
       "err:" + prefix + "api: Bad Header: invalid header 'X-Bad: a\r\nb'"},
  };
  for (const auto& c : cases) EXPECT_EQ(invoke(shell, "vl_fetch", c.args), c.answer) << c.args;

  for (const char* name : {"vl_fetchx", "VL_FETCH", "vl_fetc"}) {
    EXPECT_EQ(invoke(shell, name, "{url: " + url(prefix) + ", method: 'GET'}"),
              std::string("err:Command ") + name + " not found");
  }
}

// A same-origin fetch of the deadline page travels through the add-on script,
// the invoke bridge and vl_fetch to the test server (the portal's host pointed
// at loopback, its test root trusted) and comes back as the page's Response.
TEST_F(PortalBridge, ThePagesApiFetchComesBackFromThePortalServer) {
  portal::testing::TestServer server;
  ShellProcess shell = launch({{"OMBREL_TEST_PORTAL_ROOTS", server.ca_file()},
                               {"OMBREL_TEST_PORTAL_CONNECT_TO", server.connect_to()}});

  const Json echoed = shell.eval(
      "const r = await fetch('/api/echo?x=1#top', {method: 'post', headers: {'X-Probe': 'yes'}, body: 'hällo'});"
      "const body = await r.json();"
      "return {response: r instanceof Response, status: r.status, type: r.headers.get('content-type'),"
      " method: body.method, path: body.path, body: body.body,"
      " probe: body.headers.filter(([n]) => n.toLowerCase() === 'x-probe').map(([, v]) => v)}");
  EXPECT_EQ(echoed, Json({{"response", true},
                          {"status", 200},
                          {"type", "application/json"},
                          {"method", "POST"},
                          {"path", "/api/echo?x=1"},
                          {"body", "h\u00c3\u00a4llo"},  // the UTF-8 bytes, read back as Latin-1
                          {"probe", {"yes"}}}))
      << echoed.dump();

  const struct {
    std::string script;
    Json answer;
  } cases[] = {
      {"const r = await fetch('/api/bench/status/404'); return [r.status, r.ok, await r.text()]",
       {404, false, "status 404"}},
      {"const r = await fetch('/api/bench/status/204'); return [r.status, r.body === null]", {204, true}},
      // a binary body, byte for byte: the pattern i % 251
      {"const b = new Uint8Array(await (await fetch('/api/bench/bytes/300')).arrayBuffer());"
       "return [b.length, b[0], b[250], b[251], b[299]]",
       {300, 0, 250, 0, 48}},
  };
  for (const auto& c : cases) EXPECT_EQ(shell.eval(c.script), c.answer) << c.script;
}

}  // namespace
}  // namespace ombrel::shell_test

/*
 * Builds the page scripts as text. The bridge template gets its header names and the invoke key
 * filled in, the link script is returned as it is, and callback scripts call the bridge's __run
 * with a handler id and a JSON value.
 */
#include "app/bridge_script.hpp"

namespace ombrel::app {
namespace {

// render_bridge_script fills the placeholders @KEY@, @KEY_HEADER@ and @OK_HEADER@. A second
// injection returns at once, and fetch is bound at injection, so a page that later replaces
// window.fetch does not change invoke. Undefined args are sent as "{}", a callback made with
// `once` removes itself on its first run, and the bridge object is frozen and cannot be redefined.
constexpr std::string_view kBridgeTemplate = R"JS((function () {
  if (window.__OMBREL_BRIDGE__) return;
  var KEY = "@KEY@";
  var nativeFetch = window.fetch.bind(window);
  var callbacks = new Map();
  var nextCallback = 1;
  function transformCallback(fn, once) {
    var id = nextCallback++;
    callbacks.set(id, function (value) {
      if (once) callbacks.delete(id);
      if (typeof fn === "function") fn(value);
    });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function runCallback(id, value) {
    var cb = callbacks.get(id);
    if (cb) cb(value);
  }
  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      var raw = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
      var body = raw ? args : JSON.stringify(args === undefined ? {} : args);
      var headers = {};
      headers["Content-Type"] = raw ? "application/octet-stream" : "application/json";
      headers["@KEY_HEADER@"] = KEY;
      nativeFetch("ipc://localhost/" + encodeURIComponent(command), {
        method: "POST", body: body, headers: headers, cache: "no-store"
      }).then(function (response) {
        var state = response.headers.get("@OK_HEADER@");
        if (state !== "1" && state !== "0") return;  // dropped by the shell
        var type = response.headers.get("Content-Type") || "";
        var read = type.indexOf("application/json") === 0 ? response.json()
          : type.indexOf("text/") === 0 ? response.text() : response.arrayBuffer();
        return read.then(function (value) { (state === "1" ? resolve : reject)(value); });
      }).catch(function (error) {
        console.warn("invoke " + command + " failed: " + error);
        reject(String(error));
      });
    });
  }
  Object.defineProperty(window, "__OMBREL_BRIDGE__", {
    value: Object.freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      __run: runCallback
    }),
    writable: false, configurable: false, enumerable: false
  });
})();
)JS";

// The first listener runs in the capture phase, ahead of the page's own handlers. The second runs
// on bubbling and handles only primary clicks without meta or alt that are not already prevented,
// on a link with target _blank or clicked with ctrl or shift, whose address is http, https, mailto
// or tel. It hands these to the opener command and ignores any failure.
constexpr std::string_view kLinkClickScript = R"JS((function () {
  // The web view reads a download link's name as a header value, where a
  // line break is refused and the download lost: before anything else sees
  // the click, every control character in it becomes "_", as it would in
  // the file's name anyway.
  var CONTROL = /[\x00-\x1f\x7f]/g;
  window.addEventListener("click", function (event) {
    var path = event.composedPath ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && (node.tagName === "A" || node.tagName === "AREA")) {
        var name = node.getAttribute("download");
        if (name && name.search(CONTROL) >= 0) node.setAttribute("download", name.replace(CONTROL, "_"));
        return;
      }
    }
  }, true);
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && path[i].tagName === "A") { link = path[i]; break; }
    }
    if (!link || !link.href) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(link.href); } catch (e) { return; }
    if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
    event.preventDefault();
    var bridge = window.__OMBREL_BRIDGE__;
    if (bridge) bridge.invoke("plugin:opener|open_url", { url: url.href }).catch(function () {});
  });
})();
)JS";

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  // Each search resumes after the inserted text, so replacement text that holds `what` is not
  // searched again.
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
}

}  // namespace

std::string render_bridge_script(std::string_view invoke_key) {
  std::string script(kBridgeTemplate);
  // Z85 may hold characters that need escaping in a JS string.
  std::string key_literal = nlohmann::json(std::string(invoke_key)).dump();
  // dump() of a string gives a quoted, escaped JSON literal, and the outer quotes are dropped
  // because the template supplies them: a"b becomes "a\"b" and then a\"b.
  key_literal = key_literal.substr(1, key_literal.size() - 2);
  replace_all(script, "@KEY_HEADER@", kInvokeKeyHeader);
  replace_all(script, "@OK_HEADER@", kInvokeOkHeader);
  // The key goes in last, so text inside it that looks like a header placeholder is never
  // rewritten.
  replace_all(script, "@KEY@", key_literal);
  return script;
}

std::string_view link_click_script() { return kLinkClickScript; }

std::string bridge_callback_script(std::uint64_t handler, const nlohmann::json& value) {
  // The && guard makes the script do nothing in a page without the bridge; handler 7 with {"a":1}
  // gives window.__OMBREL_BRIDGE__&&window.__OMBREL_BRIDGE__.__run(7,{"a":1});.
  return "window.__OMBREL_BRIDGE__&&window.__OMBREL_BRIDGE__.__run(" + std::to_string(handler) +
         "," + value.dump() + ");";
}

}  // namespace ombrel::app

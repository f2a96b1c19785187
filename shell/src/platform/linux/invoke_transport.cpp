/*
 * Carries invoke calls from the page to the router over the ipc scheme. register_on hands WebKit
 * the static on_request with this object. handle answers CORS preflights, rejects other non-POST
 * methods itself, and for a POST builds an InvokeCall from the URI, body and headers. The router
 * answers through a callback whose response is posted to the main thread and finished there; a
 * call the router refuses gets 403 at once. Every answer carries CORS headers built from the
 * calling page's address.
 */
#include "platform/linux/invoke_transport.hpp"

#include <string>

#include "app/asset_path.hpp"
#include "app/bridge_script.hpp"
#include "platform/linux/main_thread.hpp"
#include "platform/linux/scheme_response.hpp"

namespace ombrel::linux_shell {
namespace {

std::string header(SoupMessageHeaders* headers, const char* name) {
  // A missing header and a missing header map both read as an empty string.
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

std::string read_body(GInputStream* stream) {
  std::string body;
  if (!stream) return body;
  char buffer[16384];
  for (;;) {
    const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    // Reading is synchronous in 16 KiB pieces. The end of the stream (0) or an error (-1) stops
    // it, keeping what was already read.
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return body;
}

// The command name: the URL path after the host, percent-decoded.
std::string command_from_uri(std::string_view uri) {
  // For example, with the origin followed by "/a%20b?x=1", the query is cut and the command is "a
  // b"; any other URI gives an empty name.
  const std::string prefix = std::string(app::kIpcOrigin) + "/";
  if (!uri.starts_with(prefix)) return {};
  uri.remove_prefix(prefix.size());
  uri = uri.substr(0, uri.find_first_of("?#"));
  return app::percent_decode_lossy(uri);
}

std::vector<std::pair<std::string, std::string>> cors_headers(const std::string& origin) {
  // With no known page address the origin is "*". The exposed header lets the page's script read
  // the ok flag.
  return {{"Access-Control-Allow-Origin", origin.empty() ? "*" : origin},
          {"Access-Control-Expose-Headers", std::string(app::kInvokeOkHeader)},
          {"Cache-Control", "no-store"}};
}

}  // namespace

void InvokeTransport::register_on(WebKitWebContext* context) {
  const std::string scheme(app::kIpcScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &InvokeTransport::on_request,
                                         this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void InvokeTransport::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<InvokeTransport*>(self)->handle(request);
}

void InvokeTransport::handle(WebKitURISchemeRequest* request) {
  // Keeps the request alive while the router's answer may arrive later from another thread.
  g_object_ref(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string method = method_text ? method_text : "";
  // An opaque origin ("null": sandboxed frames, data: documents) is remote;
  // only a request without any Origin falls back to its Referer.
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  std::string page = origin ? origin : header(headers, "Referer");

  if (method == "OPTIONS") {
    auto answer_headers = cors_headers(page);
    answer_headers.emplace_back("Access-Control-Allow-Methods", "POST");
    answer_headers.emplace_back("Access-Control-Allow-Headers",
                                "Content-Type, " + std::string(app::kInvokeKeyHeader));
    answer_headers.emplace_back("Access-Control-Max-Age", "600");
    finish_scheme_request(request, {204, "text/plain", std::move(answer_headers), {}});
    return;
  }
  if (method != "POST") {
    finish_scheme_request(request, {405, "text/plain", cors_headers(page), {}});
    return;
  }

  app::InvokeCall call;
  call.command = command_from_uri(webkit_uri_scheme_request_get_uri(request));
  call.payload = read_body(webkit_uri_scheme_request_get_http_body(request));
  // Only an octet-stream body counts as binary; a missing Content-Type is treated as JSON.
  call.payload_is_json = !header(headers, "Content-Type").starts_with("application/octet-stream");
  call.key = header(headers, std::string(app::kInvokeKeyHeader).c_str());
  call.page_url = page;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // Only the view set through set_main_view gets the "main" labels; a null view or any other view
  // leaves them unset.
  if (view && view == main_view_) {
    call.window_label = "main";
    call.webview_label = "main";
  }

  const bool routed = router_.route(std::move(call), [request, page](InvokeResponse response) {
    post_to_main_thread([request, page, response = std::move(response)]() mutable {
      auto answer_headers = cors_headers(page);
      answer_headers.emplace_back(std::string(app::kInvokeOkHeader), response.ok ? "1" : "0");
      // A routed call always gets 200. Success or failure travels in the ok header as "1" or "0",
      // and the body is JSON only on success.
      finish_scheme_request(
          request, {200, response.ok ? "application/json" : "text/plain; charset=utf-8",
                    std::move(answer_headers),
                    std::vector<std::uint8_t>(response.body.begin(), response.body.end())});
    });
  });
  if (!routed) finish_scheme_request(request, {403, "text/plain", cors_headers(page), {}});
}

}  // namespace ombrel::linux_shell

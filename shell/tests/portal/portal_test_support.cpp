/*
 * Helpers of the portal tests, all bound to the one `TestServer` that `server()` starts, whose
 * options carry the test root and point the portal host at the loopback port. `call` goes through
 * the dispatcher and waits for the callback, while `fetch` and `fetch_error` run the exchange
 * directly; the rest decode what comes back.
 */
#include "portal_test_support.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <future>

#include "portal/base64.hpp"
#include "portal/dispatch.hpp"
#include "portal/fetch_exchange.hpp"
#include "portal/http_headers.hpp"

namespace ombrel::portal::testing {

TestServer& server() {
  // A function-local static is built once on first use, even with several threads calling, and
  // destroyed at process exit, where `~TestServer` stops the server.
  static TestServer instance;
  return instance;
}

std::optional<InvokeResponse> call(const std::string& command, const std::string& payload, bool payload_is_json) {
  // Shared ownership keeps the promise and counter alive for as long as any copy of the callback
  // exists, even after this frame returns.
  auto answer = std::make_shared<std::promise<InvokeResponse>>();
  auto calls = std::make_shared<std::atomic<int>>(0);
  InvokeMessage message{command, payload, payload_is_json, [answer, calls](InvokeResponse response) {
                          // A second `set_value` would throw `std::future_error`, so a second
                          // answer is recorded as a test failure instead.
                          if (calls->fetch_add(1) == 0) answer->set_value(std::move(response));
                          else ADD_FAILURE() << "answered twice";
                        }};
  if (!dispatch_command_using(std::move(message), server().options())) return std::nullopt;
  // Blocks until the callback runs; a command that is taken but never answered hangs here.
  return answer->get_future().get();
}

FetchResponse fetch(const FetchRequest& request) {
  auto outcome = run_fetch_exchange(request, server().options());
  if (auto* error = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << "exchange failed: " << *error;
    // Returns an empty response so the test can go on after the failure is recorded.
    return {};
  }
  return std::get<FetchResponse>(std::move(outcome));
}

std::string fetch_error(const FetchRequest& request) {
  auto outcome = run_fetch_exchange(request, server().options());
  if (auto* error = std::get_if<std::string>(&outcome)) return *error;
  ADD_FAILURE() << "exchange answered with status " << std::get<FetchResponse>(outcome).status;
  return {};
}

std::string base64_decode(const std::string& text) {
  // `EVP_DecodeBlock` writes three bytes for every four characters and also writes the zero bytes
  // that padding stands for, so "YQ==" gives n = 3 and the two "=" cut it to 1 byte.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) {
    ADD_FAILURE() << "not Base64";
    return {};
  }
  std::size_t length = static_cast<std::size_t>(n);
  if (text.ends_with("==")) length -= 2;
  else if (text.ends_with("=")) length -= 1;
  bytes.resize(length);
  return bytes;
}

std::string raw_reply_url(const std::string& bytes) {
  std::string text;
  base64_append(text, bytes);  // made URL-safe: "-" and "_", no padding
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  // A text of nothing but "=" gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of('=') + 1);
  return TestServer::url("/raw/send?b=" + text);
}

nlohmann::json echoed(const FetchResponse& response) {
  return nlohmann::json::parse(response.body, nullptr, false);
}

std::vector<std::string> echoed_values(const nlohmann::json& echo, const std::string& name) {
  std::vector<std::string> values;
  if (!echo.contains("headers")) return values;
  for (const auto& pair : echo["headers"]) {
    // Each header the echo saw is a [name, value] pair; matches keep the order in which they were
    // sent.
    if (equals_ignoring_case(pair[0].get<std::string>(), name)) values.push_back(pair[1].get<std::string>());
  }
  return values;
}

}  // namespace ombrel::portal::testing

#pragma once
// Helpers of the portal tests: the shared loopback server, calls through the
// dispatcher, and reading answers.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/invoke_message.hpp"
#include "portal/fetch_types.hpp"
#include "test_server.hpp"

namespace ombrel::portal::testing {

// Started on first use, for the rest of the test process.
TestServer& server();

// Sends a command through `dispatch_command_using` with the server's options
// and waits for its answer; none when the dispatcher did not take it.
std::optional<InvokeResponse> call(const std::string& command, const std::string& payload,
                                   bool payload_is_json = true);

// Runs the exchange against the server; fails the test on an error text.
FetchResponse fetch(const FetchRequest& request);
// The error text of an exchange that must fail.
std::string fetch_error(const FetchRequest& request);

std::string base64_decode(const std::string& text);

// The portal URL at which the server answers with exactly `bytes`.
std::string raw_reply_url(const std::string& bytes);

// What /echo saw: {"method", "path", "headers": [[name, value]...], "body"}.
nlohmann::json echoed(const FetchResponse& response);
// Every value the echo saw for `name` (any letter case).
std::vector<std::string> echoed_values(const nlohmann::json& echo, const std::string& name);

}  // namespace ombrel::portal::testing

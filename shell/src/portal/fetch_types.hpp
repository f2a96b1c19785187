#pragma once
// The argument and result records of `vl_fetch`, and what the exchange needs
// besides them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ombrel::portal {

class RootStore;

using HeaderMap = std::unordered_map<std::string, std::string>;

struct FetchRequest {
  std::string url;
  std::string method;
  std::optional<std::string> body;  // none: the request has no body
  HeaderMap headers;                // empty: no headers from the page
};

struct FetchResponse {
  std::uint16_t status = 0;
  HeaderMap headers;  // lower-cased name -> first value
  std::string body;   // the body's bytes; the answer carries them as standard Base64
};

// A response, or the error text that rejects the page's call.
using FetchOutcome = std::variant<FetchResponse, std::string>;

// How the exchange reaches and trusts the server. The program always uses
// `default_exchange_options()`; tests hand in their own root authority, point
// the portal's host at a server on loopback and shorten the idle time.
struct ExchangeOptions {
  std::string_view ca_bundle;               // PEM roots; must outlive the exchange
  std::shared_ptr<const RootStore> roots;   // the same roots, parsed once
  std::vector<std::string> connect_to;      // "HOST:PORT:CONNECT-HOST:CONNECT-PORT"
  // An exchange that has received no byte for this long ends.
  std::chrono::seconds idle_timeout{120};
};

// Trusting the roots of `ca_bundle` (parsed here, once).
ExchangeOptions exchange_options(std::string_view ca_bundle, std::vector<std::string> connect_to = {});

// The built-in roots, parsed on first use; nothing else.
ExchangeOptions default_exchange_options();

}  // namespace ombrel::portal

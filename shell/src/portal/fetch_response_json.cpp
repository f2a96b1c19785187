#include "portal/fetch_response_json.hpp"

#include <nlohmann/json.hpp>

#include "portal/base64.hpp"

namespace ombrel::portal {
namespace {

void append_json_string(std::string& out, const std::string& text) { out += nlohmann::json(text).dump(); }

}  // namespace

std::string fetch_response_json(const FetchResponse& response) {
  std::string head = "{\"status\":" + std::to_string(response.status) + ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : response.headers) {
    if (!first) head += ',';
    first = false;
    append_json_string(head, name);
    head += ':';
    append_json_string(head, value);
  }
  head += "},\"body\":\"";

  // The body's Base64 text (which needs no escaping) is written straight into
  // the answer, in room reserved for it: the answer is the only copy.
  constexpr std::string_view kTail = "\"}";
  std::string out;
  out.reserve(head.size() + base64_length(response.body.size()) + 1 + kTail.size());
  out += head;
  base64_append(out, response.body);
  out += kTail;
  return out;
}

}  // namespace ombrel::portal

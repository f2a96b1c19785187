#include "portal/fetch_response_json.hpp"

#include <nlohmann/json.hpp>

namespace ombrel::portal {
namespace {

void append_json_string(std::string& out, const std::string& text) { out += nlohmann::json(text).dump(); }

}  // namespace

std::string fetch_response_json(const FetchResponse& response) {
  std::string out;
  out.reserve(response.body.size() + 64 * (response.headers.size() + 1));
  out += "{\"status\":" + std::to_string(response.status) + ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : response.headers) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, name);
    out += ':';
    append_json_string(out, value);
  }
  // Base64 text needs no escaping.
  out += "},\"body\":\"";
  out += response.body;
  out += "\"}";
  return out;
}

}  // namespace ombrel::portal

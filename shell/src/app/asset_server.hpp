#pragma once
// Answers a request on the application origin from the asset bundle.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrel::app {

// Looks one bundle key up: its decoded bytes, or nothing.
using AssetLookup =
    std::function<std::optional<std::vector<std::uint8_t>>(std::string_view key)>;

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type included
  std::vector<std::uint8_t> body;
};

// Serves `uri` (absolute, or its path): the first key of
// asset_key_candidates() that the bundle holds, typed by
// asset_content_type() from the request's own path. `origin` is sent back
// in "Access-Control-Allow-Origin". When even "/index.html" is missing the
// answer is 404 with an empty body.
AssetResponse serve_asset(const AssetLookup& lookup, std::string_view uri,
                          std::string_view origin);

}  // namespace ombrel::app

/*
 * Resolves a request address to bundle bytes by trying each candidate key through the caller's
 * lookup. It then builds the answer with its content type and echoes the given origin for
 * cross-origin reads.
 */
#include "app/asset_server.hpp"

#include "app/asset_path.hpp"
#include "app/content_type.hpp"

namespace ombrel::app {

AssetResponse serve_asset(const AssetLookup& lookup, std::string_view uri,
                          std::string_view origin) {
  const std::string path = request_asset_path(uri);
  AssetResponse response;
  std::optional<std::vector<std::uint8_t>> bytes;
  for (const std::string& key : asset_key_candidates(path)) {
    bytes = lookup(key);
    if (bytes) break;
  }
  if (!bytes) {
    // Only a bundle without its start page gets here.
    response.status = 404;
    response.content_type = "text/plain";
  } else {
    // The type comes from the request's path, not from the key that matched: "docs" served from
    // "/docs.html" gets text/html only if its bytes sniff as HTML, and application/octet-stream
    // otherwise.
    response.content_type = std::string(asset_content_type(path, *bytes));
    response.body = std::move(*bytes);
  }
  response.headers = {{"Content-Type", response.content_type},
                      {"Access-Control-Allow-Origin", std::string(origin)}};
  return response;
}

}  // namespace ombrel::app

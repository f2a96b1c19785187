#pragma once
// Reading the argument object of `vl_fetch`, with the invoke bridge's own
// error texts.

#include <string>
#include <string_view>
#include <variant>

#include "portal/fetch_types.hpp"

namespace ombrel::portal {

// Reads `url`, `method`, `body` and `headers` in this order; the first one
// that cannot be read gives the error text and the rest are not read.
std::variant<FetchRequest, std::string> read_fetch_request(std::string_view payload, bool payload_is_json);

// True when `url` begins with the portal prefix, compared byte for byte.
bool is_portal_url(std::string_view url);

}  // namespace ombrel::portal

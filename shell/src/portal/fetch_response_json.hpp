#pragma once

#include <string>

#include "portal/fetch_types.hpp"

namespace ombrel::portal {

// {"status":…,"headers":{…},"body":"…"}: compact, fields in this order, the
// body as standard Base64.
std::string fetch_response_json(const FetchResponse& response);

}  // namespace ombrel::portal

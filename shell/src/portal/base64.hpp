#pragma once

#include <string>
#include <string_view>

namespace ombrel::portal {

// Standard Base64 (RFC 4648 alphabet) with "=" padding, no line breaks.
std::string base64_encode(std::string_view bytes);

}  // namespace ombrel::portal

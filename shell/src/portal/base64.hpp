#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel::portal {

// Writes standard Base64 (RFC 4648 alphabet) of `bytes`, with "=" padding
// and no line breaks, onto the end of `out` (reserve room first to keep one
// large text in one piece of memory).
void base64_append(std::string& out, std::string_view bytes);

// How long the text of `bytes` bytes is.
constexpr std::size_t base64_length(std::size_t bytes) { return 4 * ((bytes + 2) / 3); }

}  // namespace ombrel::portal

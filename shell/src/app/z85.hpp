#pragma once
// Z85 (ZeroMQ RFC 32): every 4-byte group, read as a big-endian number, is
// written as five characters of an 85-character alphabet.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::app {

// `bytes.size()` must be a multiple of 4; otherwise nothing.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);
// `text.size()` must be a multiple of 5 and every character of the alphabet.
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace ombrel::app

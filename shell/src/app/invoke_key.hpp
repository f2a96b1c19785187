#pragma once
// The invoke key of a launch: 16 random bytes, drawn at start-up and written
// in Z85 (20 characters). Every page's bridge script carries it; a call
// with another key is not carried out. It is never stored.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::app {

using InvokeKeyBytes = std::array<std::uint8_t, 16>;
std::string invoke_key_text(const InvokeKeyBytes& random_bytes);

// Compares two keys in time independent of where they differ.
bool invoke_key_matches(std::string_view expected, std::string_view given) noexcept;

}  // namespace ombrel::app

/*
 * Writes the launch's 16 random bytes as key text, and compares keys without stopping early at a
 * differing byte.
 */
#include "app/invoke_key.hpp"

#include "app/z85.hpp"

namespace ombrel::app {

std::string invoke_key_text(const InvokeKeyBytes& random_bytes) {
  // Sixteen bytes is a multiple of four, the block size that Z85 requires.
  return *z85_encode(random_bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view given) noexcept {
  if (expected.size() != given.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return diff == 0;
}

}  // namespace ombrel::app

#include "portal/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace ombrel::portal {

std::string base64_encode(std::string_view bytes) {
  // One byte more for the terminating NUL that EVP_EncodeBlock writes.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  // EVP_EncodeBlock counts in int: go in slices of whole 3-byte groups.
  constexpr std::size_t kSlice = 3 * (std::size_t{1} << 24);
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < bytes.size()) {
    const std::size_t n = std::min(kSlice, bytes.size() - in);
    out += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + out),
                        reinterpret_cast<const unsigned char*>(bytes.data() + in), static_cast<int>(n)));
    in += n;
  }
  text.resize(out);
  return text;
}

}  // namespace ombrel::portal

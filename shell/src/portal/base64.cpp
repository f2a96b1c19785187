#include "portal/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace ombrel::portal {

void base64_append(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  // One byte more for the terminating NUL that EVP_EncodeBlock writes.
  out.resize(start + base64_length(bytes.size()) + 1);
  // EVP_EncodeBlock counts in int: go in slices of whole 3-byte groups.
  constexpr std::size_t kSlice = 3 * (std::size_t{1} << 24);
  std::size_t in = 0;
  std::size_t at = start;
  while (in < bytes.size()) {
    const std::size_t n = std::min(kSlice, bytes.size() - in);
    at += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at),
                        reinterpret_cast<const unsigned char*>(bytes.data() + in), static_cast<int>(n)));
    in += n;
  }
  out.resize(at);
}

}  // namespace ombrel::portal

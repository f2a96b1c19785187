#pragma once
// Answers a custom-scheme request of the web view (main thread only).

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ombrel::linux_shell {

struct SchemeAnswer {
  unsigned status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// Finishes `request` with `answer` and drops the reference the caller held.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeAnswer answer);

}  // namespace ombrel::linux_shell

// libFuzzer target: whatever header lines a server sends after its status
// line, handed over line by line as the client does, end in a header map of
// at most 100 names whose JSON answer reads back as the same map: lower-cased
// names, values of printable ASCII and tab only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "portal/base64.hpp"
#include "portal/fetch_response_json.hpp"
#include "portal/http_headers.hpp"

using namespace ombrel::portal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  HeadLines head;
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size() - 1) + 1;
    const std::string_view line = without_line_end(input.substr(start, end - start));
    start = end;
    if (line.empty()) break;          // the end of the head
    if (!head.add(line)) return 0;    // too many lines: the exchange fails
  }
  if (head.fields.size() > kMaxHeaderLines) std::abort();

  const FetchResponse response{200, response_header_map(head.fields), std::string(input.substr(0, 16))};
  const std::string answer = fetch_response_json(response);  // must not throw
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  if (parsed.is_discarded() || parsed["status"] != 200 || parsed["headers"].size() != response.headers.size() ||
      parsed["body"].get<std::string>().size() != base64_length(response.body.size())) {
    std::abort();
  }
  for (const auto& [name, value] : response.headers) {
    if (name != ascii_lower(name) || parsed["headers"][name] != value) std::abort();
    for (const char ch : value) {
      const auto c = static_cast<unsigned char>(ch);
      if (c != '\t' && (c < 0x20 || c > 0x7E)) std::abort();
    }
  }
  return 0;
}

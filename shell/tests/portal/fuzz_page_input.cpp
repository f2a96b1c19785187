// libFuzzer target: whatever bytes a page or a server sends end in an answer
// or an error text, never a crash, and limits hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "portal/body_sink.hpp"
#include "portal/fetch_args.hpp"
#include "portal/http_headers.hpp"

using namespace ombrel::portal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {  // the argument object of a call, and the headers it would set
      auto read = read_fetch_request(input, true);
      if (auto* request = std::get_if<FetchRequest>(&read)) {
        const HeaderFields fields = request_fields(request->headers);
        if (!first_invalid_field(fields)) {
          for (const auto& f : fields) {
            if (f.name.find_first_of("\r\n:") != std::string::npos) std::abort();
            if (f.value.find_first_of("\r\n") != std::string::npos) std::abort();
          }
        }
        (void)is_portal_url(request->url);
      }
      break;
    }
    case 1: {  // a response head, one line per "\n"
      HeaderFields fields;
      std::size_t start = 0;
      while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
          fields.push_back({std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
        }
        start = end + 1;
      }
      for (const auto& [name, value] : response_header_map(fields)) {
        for (const char c : value) {
          if (c != '\t' && (c < 0x20 || c > 0x7E)) std::abort();
        }
        (void)name;
      }
      break;
    }
    default: {  // a gzip body in pieces, with a small limit
      BodySink sink(true, 4096);
      for (std::size_t at = 0; at < input.size(); at += 97) {
        if (!sink.write(input.substr(at, 97))) break;
      }
      sink.finish();
      if (sink.take().size() > 4096) std::abort();
    }
  }
  return 0;
}

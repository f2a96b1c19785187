// libFuzzer target for the path-to-key step of serving: any request address
// becomes keys of the documented shape, and every unknown path is answered
// with the start redirect. Built with -DOMBREL_FUZZ=ON under clang; otherwise
// a replay driver runs it over seeds and pseudo-random inputs as a test.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/asset_path.hpp"
#include "app/asset_server.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string uri = "ombrel://localhost/" + std::string(input);

  const std::string path = ombrel::app::request_asset_path(uri);
  for (const std::string& key : ombrel::app::asset_key_candidates(path)) {
    check(key.starts_with("/"));
    check(key.find("//") == std::string::npos);
    check(key.find("\\") == std::string::npos);
    check(key.find("/./") == std::string::npos && !key.ends_with("/."));
    check(key.size() == 1 || !key.ends_with("/"));
  }
  static const std::string redirect = "<!doctype html><title>Ombrel Ruduziraz</title>\n";
  const auto served = ombrel::app::serve_asset(
      [](std::string_view key) -> std::optional<std::vector<std::uint8_t>> {
        if (key != "/index.html") return std::nullopt;
        return std::vector<std::uint8_t>(redirect.begin(), redirect.end());
      },
      uri, "ombrel://localhost");
  check(served.status == 200);
  check(std::string(served.body.begin(), served.body.end()) == redirect);
  check(!served.content_type.empty());
  return 0;
}

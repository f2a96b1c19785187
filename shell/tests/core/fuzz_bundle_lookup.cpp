// libFuzzer target: bundle look-up with arbitrary keys and damaged streams.
// The first byte picks what the rest of the input is:
//   0: a key, looked up in a small bundle; a hit must be an exact key and
//      decode to its source bytes;
//   1: a damage to an entry's stream (entry, cut position, flipped bytes); a
//      stream that is only cut short must yield nothing;
//   2: a stream of its own, stored under a key and looked up.
#include <cstring>
#include <map>

#include <brotli/decode.h>

#include "bundle_builder.hpp"
#include "core/asset_bundle.hpp"

namespace {

using namespace ombrel;

struct Fixture {
  std::map<std::string, std::vector<std::uint8_t>> files;
  tools::BuiltBundle built;
  static std::vector<tools::SourceFile> sources() {
    std::string page = "<!doctype html><html><body>";
    for (int i = 0; i < 2000; ++i) page += "<p class=\"r\">Frist " + std::to_string(i * 7919 % 1000) + "</p>";
    std::vector<std::uint8_t> binary(4096);
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return {{"/index.html", {page.begin(), page.begin() + 186}},
            {"/ombrel-deadlines/index.html", {page.begin(), page.end()}},
            {"/assets/x.png", binary},
            {"/assets/empty", {}},
            {"/a", {'a'}}};
  }
  Fixture() : built(sources(), 5) {
    for (auto& f : sources()) files[f.key] = f.bytes;
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

// Brotli expands some small streams to gigabytes; the look-up decodes them
// as it should, but the fuzzer would report running out of memory. Such
// inputs are skipped.
bool expands_beyond(std::span<const std::uint8_t> stream, std::size_t limit) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::size_t available_in = stream.size(), total = 0;
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = 0;
    const auto result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    std::size_t n = 0;
    while (BrotliDecoderHasMoreOutput(state) && total <= limit) {
      BrotliDecoderTakeOutput(state, &n);
      total += n;
    }
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT || total > limit) break;
  }
  BrotliDecoderDestroyInstance(state);
  return total > limit;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Fixture& fx = fixture();
  const BundleTable& base = fx.built.table();
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;

  if (mode == 0) {
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    const auto got = fx.built.bundle().get(key);
    const auto it = fx.files.find(std::string(key));
    if (got.has_value() != (it != fx.files.end())) fail("presence differs from the key set");
    if (got && *got != it->second) fail("decoded bytes differ from the source");
    return 0;
  }

  std::vector<BundleEntry> entries(base.entries.begin(), base.entries.end());
  std::vector<std::uint8_t> stream;
  std::size_t target = 0;
  bool only_cut = false;
  if (mode == 1) {
    if (size < 3) return 0;
    target = data[0] % entries.size();
    const auto original = entries[target].compressed;
    stream.assign(original.begin(), original.end());
    const std::size_t cut = (std::size_t{data[1]} << 8 | data[2]) % (stream.size() + 1);
    stream.resize(cut);
    for (std::size_t i = 3; i + 1 < size && !stream.empty(); i += 2) stream[data[i] * 131u % stream.size()] ^= data[i + 1];
    only_cut = size <= 4 && cut < original.size();
  } else {
    stream.assign(data, data + size);
  }
  if (expands_beyond(stream, std::size_t{64} << 20)) return 0;
  entries[target].compressed = stream;
  BundleTable damaged = base;
  damaged.entries = entries;
  const auto got = AssetBundle(damaged).get(entries[target].key);
  if (only_cut && got) fail("a stream cut short yielded bytes");
  return 0;
}

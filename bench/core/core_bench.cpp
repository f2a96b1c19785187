// Look-up plus decode of the deadline page, next to libbrotli decoding the
// same stream directly into a buffer of the known size; and judging a call.
//
//   build/bench/core/ombrel_core_bench
#include <random>

#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include "bundle_builder.hpp"
#include "core/app_context.hpp"

namespace {

using namespace ombrel;

constexpr std::string_view kPage = "/ombrel-deadlines/index.html";

// A page of the size the finished deadline page has (style sheet, script and
// fonts inline): a few hundred kilobytes of mixed text and Base64.
const tools::BuiltBundle& large_page_bundle() {
  // The lambda runs only on the first call; later calls return the same built bundle.
  static const tools::BuiltBundle built = [] {
    std::string page = "<!doctype html><html lang=\"de\"><head><style>";
    // The fixed seed gives the same page on every run, so results stay comparable.
    std::mt19937 rng(1);
    const char* words[] = {"frist", "kunde", "render", "const ", "function(", "return ", "{", "}", ".row",
                           "color:#1c1c1e;", "display:flex;", "<div class=\"r\">", "</div>\n", "margin:0 auto;"};
    while (page.size() < 200000) page += words[rng() % std::size(words)];
    const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    page += "@font-face{src:url(data:font/woff;base64,";
    // The 150000 random Base64 characters follow the 200000 or more bytes of repeated words, and
    // compress far worse than those words.
    for (int i = 0; i < 150000; ++i) page += b64[rng() % 64];
    page += ")}</style></head><body></body></html>\n";
    return tools::BuiltBundle(
        std::vector<tools::SourceFile>{{std::string(kPage), std::vector<std::uint8_t>(page.begin(), page.end())}});
  }();
  return built;
}

// A linear scan that returns the compressed bytes of the first entry with this key, or an empty
// span when there is none.
std::span<const std::uint8_t> stream_of(const AssetBundle& bundle, std::string_view key) {
  for (const auto& e : bundle.entries())
    if (e.key == key) return e.compressed;
  return {};
}

void lookup(benchmark::State& state, const AssetBundle& bundle) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto page = bundle.get(kPage);
    // Only the last iteration's size counts. An empty result reports a throughput of zero.
    bytes = page ? page->size() : 0;
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void direct(benchmark::State& state, const AssetBundle& bundle) {
  const auto stream = stream_of(bundle, kPage);
  // The decoded size is read once, outside the timed loop.
  const std::size_t size = bundle.get(kPage)->size();
  for (auto _ : state) {
    // Allocating the buffer inside the loop puts its cost in every timed decode.
    std::vector<std::uint8_t> out(size);
    std::size_t out_size = size;
    // out_size goes in as the buffer's capacity, and the decoder sets it to the bytes it wrote.
    const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &out_size, out.data());
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_LookupDeadlinePage(benchmark::State& s) { lookup(s, embedded_asset_bundle()); }
void BM_DirectBrotliDeadlinePage(benchmark::State& s) { direct(s, embedded_asset_bundle()); }
void BM_LookupLargePage(benchmark::State& s) { lookup(s, large_page_bundle().bundle()); }
void BM_DirectBrotliLargePage(benchmark::State& s) { direct(s, large_page_bundle().bundle()); }
BENCHMARK(BM_LookupDeadlinePage);
BENCHMARK(BM_DirectBrotliDeadlinePage);
BENCHMARK(BM_LookupLargePage);
BENCHMARK(BM_DirectBrotliLargePage);

void judge(benchmark::State& state, std::string_view command, bool local) {
  // The context is built once, so only judge is timed.
  const AppContext ctx = build_app_context(embedded_asset_bundle());
  const CallSite site{command, local, "http://app.localhost/ombrel-deadlines/index.html", "main", "main"};
  for (auto _ : state) {
    auto verdict = ctx.permissions.judge(site);
    benchmark::DoNotOptimize(verdict);
  }
}
// The four cases share one call site and differ only in the command and the local flag.
void BM_JudgeGranted(benchmark::State& s) { judge(s, "plugin:window|is_maximized", true); }
void BM_JudgeRefused(benchmark::State& s) { judge(s, "plugin:window|set_title", true); }
void BM_JudgeRemote(benchmark::State& s) { judge(s, "plugin:opener|open_url", false); }
void BM_JudgeAppCommand(benchmark::State& s) { judge(s, "vl_fetch", true); }
BENCHMARK(BM_JudgeGranted);
BENCHMARK(BM_JudgeRefused);
BENCHMARK(BM_JudgeRemote);
BENCHMARK(BM_JudgeAppCommand);

}  // namespace

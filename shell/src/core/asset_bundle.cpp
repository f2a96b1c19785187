#include "core/asset_bundle.hpp"

#include <algorithm>

#include <brotli/decode.h>

#include "core/bundle_hash.hpp"

namespace ombrel {
namespace {

// Each thread decodes into a scratch buffer of its own that keeps its size
// between look-ups, and hands out an exact copy: fresh memory is touched only
// once per look-up, which keeps a look-up as fast as decoding into a buffer
// of the known size. Buffers grown beyond kKeepScratch are given back.
constexpr std::size_t kKeepScratch = std::size_t{8} << 20;

// Decodes one whole stream; nothing unless the stream ends exactly at its end.
std::optional<std::vector<std::uint8_t>> decode_whole(std::span<const std::uint8_t> stream) {
  thread_local std::vector<std::uint8_t> scratch;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  // capacity starts at the stored length and grows as needed
  if (scratch.size() < stream.size()) scratch.resize(std::max<std::size_t>(stream.size(), 64));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t produced = 0;
  BrotliDecoderResult result;
  for (;;) {
    std::size_t available_out = scratch.size() - produced;
    std::uint8_t* next_out = scratch.data() + produced;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    produced = static_cast<std::size_t>(next_out - scratch.data());
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) break;
    scratch.resize(std::max<std::size_t>(scratch.size() * 2, 64));
  }
  BrotliDecoderDestroyInstance(state);
  std::optional<std::vector<std::uint8_t>> out;
  // A stream cut short asks for more input; bytes after the end of the
  // stream mean the entry is not one stream either.
  if (result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0)
    out.emplace(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(produced));
  if (scratch.size() > kKeepScratch) std::vector<std::uint8_t>().swap(scratch);
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetBundle::get(std::string_view key) const {
  const auto& entries = table_->entries;
  if (entries.empty() || table_->displacements.size() < 2) return std::nullopt;
  const std::size_t slot =
      bundle_slot(bundle_hashes(key, table_->hash_key), table_->displacements, entries.size());
  const BundleEntry& candidate = entries[slot];
  if (candidate.key.size() != key.size() || candidate.key != key) return std::nullopt;
  return decode_whole(candidate.compressed);
}

std::vector<std::string_view> AssetBundle::page_hashes(std::string_view key) const {
  std::vector<std::string_view> out(table_->script_hashes.begin(), table_->script_hashes.end());
  const auto& pages = table_->page_hashes;
  const auto it = std::lower_bound(pages.begin(), pages.end(), key,
                                   [](const PageHashList& p, std::string_view k) { return p.key < k; });
  if (it != pages.end() && it->key == key) out.insert(out.end(), it->hashes.begin(), it->hashes.end());
  return out;
}

}  // namespace ombrel

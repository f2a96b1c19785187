#pragma once
// The asset bundle: the read-only table of web files that the executable
// carries, keyed by URL path ("/index.html", "/ombrel-deadlines/index.html").
// Every value is one complete Brotli stream of the file's bytes; a look-up
// decodes it anew into a buffer that the caller owns. Immutable: any thread
// may use it at the same time, without locks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ombrel {

// One stored file: its key and its compressed bytes.
struct BundleEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// A page's own script hash expressions (the generated bundle has none).
struct PageHashList {
  std::string_view key;
  std::span<const std::string_view> hashes;
};

// The layout that the build tool writes (and that tests build in memory).
// The table is a perfect hash: `bundle_slot(bundle_hashes(key, hash_key),
// displacements, entries.size())` (core/bundle_hash.hpp) names the one
// candidate entry of a key.
struct BundleTable {
  std::uint64_t hash_key = 0;
  // one (d1, d2) pair per bucket, a bucket for every five keys
  std::span<const std::uint32_t> displacements;  // 2 × bucket count
  std::span<const BundleEntry> entries;          // in slot order
  // "'sha256-…'" for every ".js" file of the frontend folder
  std::span<const std::string_view> script_hashes;
  std::span<const PageHashList> page_hashes;     // key order; empty here
};

class AssetBundle {
 public:
  // The table must outlive the bundle (the generated one is static).
  explicit AssetBundle(const BundleTable& table) noexcept : table_(&table) {}

  // The decoded bytes of the entry whose key equals `key` byte for byte;
  // nothing when no key is equal or the stored stream does not decode to its
  // end (never a part of a file).
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  // Every key with its stored (still compressed) bytes, in table order.
  std::span<const BundleEntry> entries() const noexcept { return table_->entries; }

  // The script hash list followed by the page's own list (always empty here).
  std::vector<std::string_view> page_hashes(std::string_view key) const;

  std::span<const std::string_view> script_hashes() const noexcept {
    return table_->script_hashes;
  }

 private:
  const BundleTable* table_;
};

// The bundle made from shell/dist when the program was built. Defined by the
// generated target `ombrel_app_data`.
AssetBundle embedded_asset_bundle() noexcept;

}  // namespace ombrel

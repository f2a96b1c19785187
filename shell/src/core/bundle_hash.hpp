#pragma once
// The perfect hash of the asset bundle's table, shared by the build tool that
// lays the table out and by the look-up: one 64-bit hash key, one pair of
// displacement values per bucket of (about) five keys.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ombrel {

struct BundleHashes {
  std::uint32_t g;   // selects the bucket
  std::uint32_t f1;  // with f2 and the bucket's displacements: the slot
  std::uint32_t f2;
};

BundleHashes bundle_hashes(std::string_view key, std::uint64_t hash_key) noexcept;

// The slot for given hashes: (f1 · d1 + f2 + d2) mod slot_count, where
// (d1, d2) are the displacements of bucket g mod bucket_count.
inline std::size_t bundle_slot(const BundleHashes& h, std::span<const std::uint32_t> displacements,
                               std::size_t slot_count) noexcept {
  const std::size_t buckets = displacements.size() / 2;
  const std::size_t b = h.g % buckets;
  const std::uint64_t d1 = displacements[2 * b], d2 = displacements[2 * b + 1];
  return static_cast<std::size_t>((std::uint64_t{h.f1} * d1 + h.f2 + d2) % slot_count);
}

}  // namespace ombrel

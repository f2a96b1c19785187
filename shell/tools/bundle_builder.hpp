#pragma once
// Making the asset bundle: compression, script hashes and the perfect-hash
// layout of the table. Used by the build tool, and by tests and fuzz targets
// that need a bundle of their own in memory.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_bundle.hpp"

namespace ombrel::tools {

struct SourceFile {
  std::string key;  // "/ombrel-deadlines/index.html"
  std::vector<std::uint8_t> bytes;
};

// Every regular file below `dist`, at any depth, keyed by its own path there
// with "/" separators and a leading "/", in key order. A link to a file or
// folder inside `dist` is keyed (and walked) by the link's own path; a link
// that leads outside `dist`, or back into a folder that encloses it, throws.
// `visited` (optional) receives every file and folder read, for the build's
// dependency list.
std::vector<SourceFile> read_frontend_folder(const std::filesystem::path& dist,
                                             std::vector<std::filesystem::path>* visited = nullptr);

// One complete Brotli stream, window 22 bits.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality = 11);

// "'sha256-<standard Base64 with padding>'" (53 characters).
std::string script_hash_expression(std::span<const std::uint8_t> bytes);

struct PerfectHashLayout {
  std::uint64_t hash_key = 0;
  std::vector<std::uint32_t> displacements;  // (d1, d2) per bucket of five keys
  std::vector<std::size_t> slot_of;          // slot of keys[i]
};
// Throws std::runtime_error for duplicate keys.
PerfectHashLayout layout_perfect_hash(std::span<const std::string> keys);

// A bundle that owns its bytes; `table()` views them as the look-up expects.
class BuiltBundle {
 public:
  explicit BuiltBundle(std::vector<SourceFile> files, int quality = 11);
  BuiltBundle(const BuiltBundle&) = delete;
  BuiltBundle& operator=(const BuiltBundle&) = delete;

  const BundleTable& table() const noexcept { return table_; }
  AssetBundle bundle() const noexcept { return AssetBundle(table_); }

  // Replaces the stored stream of an entry (tests: damaged streams).
  void replace_stream(std::string_view key, std::vector<std::uint8_t> stream);

  // The C++ source that defines ombrel::embedded_asset_bundle().
  void write_cpp(std::ostream& out) const;

 private:
  void relink();

  std::uint64_t hash_key_ = 0;
  std::vector<std::uint32_t> displacements_;
  std::vector<std::string> keys_;                  // slot order
  std::vector<std::vector<std::uint8_t>> streams_; // slot order
  std::vector<std::string> script_hash_texts_;
  std::vector<BundleEntry> entries_;
  std::vector<std::string_view> script_hashes_;
  BundleTable table_;
};

// Writes bytes as the body of a C++ string literal (three-digit octal escapes
// for everything but plain printable ASCII), wrapped every ~100 characters.
void write_string_literal(std::ostream& out, std::string_view bytes);

}  // namespace ombrel::tools

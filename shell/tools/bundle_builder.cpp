#include "bundle_builder.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include "core/bundle_hash.hpp"

namespace ombrel::tools {
namespace fs = std::filesystem;

namespace {

// Where a link leads: its stored target taken from the link's own folder, with
// every further link on the way resolved.
fs::path link_target(const fs::path& link) {
  const fs::path to = fs::read_symlink(link);
  return fs::weakly_canonical(to.is_absolute() ? to : link.parent_path() / to);
}

bool within(const fs::path& root, const fs::path& p) {
  const fs::path rel = p.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

// Walks a folder by the names of its entries: a key is the entry's own path
// below the frontend folder, whether or not a link leads there.
class FolderWalk {
 public:
  FolderWalk(const fs::path& dist, std::vector<fs::path>* visited)
      : root_(fs::canonical(dist)), visited_(visited) {}

  std::vector<SourceFile> run(const fs::path& dist) {
    if (visited_) visited_->push_back(dist);
    open_.push_back(root_);
    folder(dist, "");
    return std::move(files_);
  }

 private:
  void folder(const fs::path& dir, const std::string& prefix) {
    for (const auto& item : fs::directory_iterator(dir)) {
      const fs::path& path = item.path();
      const std::string key = prefix + "/" + path.filename().generic_string();
      if (item.is_symlink() && !within(root_, link_target(path)))
        throw std::runtime_error("link leads outside the frontend folder: " + path.string());
      if (item.is_directory()) {
        // a link to a folder that is being walked would never end
        const fs::path real = fs::canonical(path);
        if (std::find(open_.begin(), open_.end(), real) != open_.end())
          throw std::runtime_error("link leads back into an enclosing folder: " + path.string());
        if (visited_) visited_->push_back(path);
        open_.push_back(real);
        folder(path, key);
        open_.pop_back();
      } else if (item.is_regular_file()) {
        SourceFile f{key, {}};
        std::ifstream in(path, std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
        if (visited_) visited_->push_back(path);
        files_.push_back(std::move(f));
      }
    }
  }

  fs::path root_;
  std::vector<fs::path>* visited_;
  std::vector<fs::path> open_;  // real paths of the folders from the top down to the one walked
  std::vector<SourceFile> files_;
};

}  // namespace

std::vector<SourceFile> read_frontend_folder(const fs::path& dist, std::vector<fs::path>* visited) {
  if (!fs::is_directory(dist)) throw std::runtime_error("frontend folder not found: " + dist.string());
  std::vector<SourceFile> files = FolderWalk(dist, visited).run(dist);
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return files;
}

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, 22, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                             out.data()))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string script_hash_expression(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr))
    throw std::runtime_error("sha-256 failed");
  unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(base64, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(n)) + "'";
}

PerfectHashLayout layout_perfect_hash(std::span<const std::string> keys) {
  const std::size_t n = keys.size();
  {
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
      throw std::runtime_error("duplicate bundle key");
  }
  PerfectHashLayout layout;
  if (n == 0) return layout;
  const std::size_t bucket_count = (n + 4) / 5;
  std::uint64_t seed = 0x6f6d6272656c0001ULL;  // any value; tried one after another
  for (;; seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) {
    std::vector<BundleHashes> hashes(n);
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = bundle_hashes(keys[i], seed);
      buckets[hashes[i].g % bucket_count].push_back(i);
    }
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<std::uint32_t> displacements(2 * bucket_count, 0);
    std::vector<bool> taken(n, false);
    std::vector<std::size_t> slot_of(n);
    bool placed_all = true;
    for (std::size_t b : order) {
      const auto& members = buckets[b];
      if (members.empty()) continue;
      bool placed = false;
      std::vector<std::size_t> slots(members.size());
      for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
        for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
          displacements[2 * b] = d1;
          displacements[2 * b + 1] = d2;
          bool ok = true;
          for (std::size_t m = 0; m < members.size() && ok; ++m) {
            slots[m] = bundle_slot(hashes[members[m]], displacements, n);
            ok = !taken[slots[m]] && std::find(slots.begin(), slots.begin() + m, slots[m]) == slots.begin() + m;
          }
          placed = ok;
        }
      }
      if (!placed) {
        placed_all = false;
        break;
      }
      for (std::size_t m = 0; m < members.size(); ++m) {
        taken[slots[m]] = true;
        slot_of[members[m]] = slots[m];
      }
    }
    if (placed_all) {
      layout.hash_key = seed;
      layout.displacements = std::move(displacements);
      layout.slot_of = std::move(slot_of);
      return layout;
    }
  }
}

BuiltBundle::BuiltBundle(std::vector<SourceFile> files, int quality) {
  std::vector<std::string> keys;
  for (const auto& f : files) keys.push_back(f.key);
  PerfectHashLayout layout = layout_perfect_hash(keys);
  hash_key_ = layout.hash_key;
  displacements_ = std::move(layout.displacements);
  keys_.resize(files.size());
  streams_.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::size_t slot = layout.slot_of[i];
    if (files[i].key.ends_with(".js")) script_hash_texts_.push_back(script_hash_expression(files[i].bytes));
    streams_[slot] = brotli_compress(files[i].bytes, quality);
    keys_[slot] = std::move(files[i].key);
  }
  relink();
}

void BuiltBundle::relink() {
  entries_.clear();
  for (std::size_t s = 0; s < keys_.size(); ++s) entries_.push_back({keys_[s], streams_[s]});
  script_hashes_.assign(script_hash_texts_.begin(), script_hash_texts_.end());
  table_ = BundleTable{hash_key_, displacements_, entries_, script_hashes_, {}};
}

void BuiltBundle::replace_stream(std::string_view key, std::vector<std::uint8_t> stream) {
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) throw std::out_of_range("no such bundle key");
  streams_[static_cast<std::size_t>(it - keys_.begin())] = std::move(stream);
  relink();
}

void write_string_literal(std::ostream& out, std::string_view bytes) {
  static constexpr char digits[] = "01234567";
  std::size_t column = 0;
  out << '"';
  for (unsigned char c : bytes) {
    if (column >= 100) {
      out << "\"\n    \"";
      column = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
      column += 1;
    } else {
      out << '\\' << digits[c >> 6] << digits[(c >> 3) & 7] << digits[c & 7];
      column += 4;
    }
  }
  out << '"';
}

void BuiltBundle::write_cpp(std::ostream& out) const {
  out << "// Generated by ombrel_gen from the frontend folder. Do not edit.\n"
         "#include <cstdint>\n#include <string_view>\n\n#include \"core/asset_bundle.hpp\"\n\n"
         "namespace ombrel {\nnamespace {\n\nusing namespace std::string_view_literals;\n\n";
  for (std::size_t s = 0; s < keys_.size(); ++s) {
    out << "// ";
    for (char c : keys_[s]) out << (c >= 0x20 && c < 0x7f && c != '\\' ? c : '?');
    out << "\nconstexpr std::uint8_t kStream" << s << "[] =\n    ";
    write_string_literal(out, {reinterpret_cast<const char*>(streams_[s].data()), streams_[s].size()});
    out << ";\n";
  }
  out << "\nconstexpr std::uint32_t kDisplacements[] = {";
  for (std::size_t i = 0; i < displacements_.size(); ++i) out << (i % 16 ? " " : "\n    ") << displacements_[i] << "u,";
  out << (displacements_.empty() ? "0u" : "") << "};\n\nconstexpr BundleEntry kEntries[] = {\n";
  for (std::size_t s = 0; s < keys_.size(); ++s) {
    out << "    {";
    write_string_literal(out, keys_[s]);
    out << "sv, {kStream" << s << ", " << streams_[s].size() << "u}},\n";
  }
  if (keys_.empty()) out << "    {{}, {}},\n";
  out << "};\n\nconstexpr std::string_view kScriptHashes[] = {\n";
  for (const auto& h : script_hash_texts_) out << "    \"" << h << "\"sv,\n";
  if (script_hash_texts_.empty()) out << "    {},\n";
  out << "};\n\nconstexpr BundleTable kTable{\n    " << hash_key_ << "ull,\n"
      << "    std::span<const std::uint32_t>(kDisplacements, " << displacements_.size() << "u),\n"
      << "    std::span<const BundleEntry>(kEntries, " << keys_.size() << "u),\n"
      << "    std::span<const std::string_view>(kScriptHashes, " << script_hash_texts_.size() << "u),\n"
      << "    {}};\n\n}  // namespace\n\n"
      << "AssetBundle embedded_asset_bundle() noexcept { return AssetBundle(kTable); }\n\n"
      << "}  // namespace ombrel\n";
}

}  // namespace ombrel::tools

// The asset bundle: exact-match look-up, whole-stream decoding, enumeration
// and page hashes, on bundles built in memory and on the embedded one.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "bundle_builder.hpp"
#include "core/asset_bundle.hpp"

namespace ombrel {
namespace {

using tools::BuiltBundle;
using tools::SourceFile;

// Copies a string's characters as bytes, without a terminating zero.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Six files in nested folders. Two of them hold no bytes: one is built from an empty string and
// one from an empty list.
std::vector<SourceFile> fixture_files() {
  return {
      {"/index.html", bytes("<!doctype html><title>start</title>\n")},
      {"/ombrel-deadlines/index.html", bytes("<!doctype html><p>page</p>")},
      {"/ombrel-deadlines/manifest.webmanifest", bytes("{\n \"name\": \"x\"\n}")},
      {"/assets/a.js", bytes("console.log(1)")},
      {"/assets/deep/b.js", bytes("")},
      {"/assets/empty.bin", {}},
  };
}

TEST(AssetBundle, FindsOnlyExactKeys) {
  const BuiltBundle built(fixture_files());
  const AssetBundle bundle = built.bundle();
  // Look-up is exact: it adds no leading slash, does no case folding, applies no folder fallback
  // and trims nothing.
  const std::map<std::string, bool> cases = {
      {"/index.html", true},
      {"/ombrel-deadlines/index.html", true},
      {"/assets/empty.bin", true},
      {"index.html", false},                 // the caller forms keys with a leading "/"
      {"/Index.html", false},                // case-sensitive
      {"/INDEX.HTML", false},
      {"/ombrel-deadlines/", false},         // the fallbacks belong to serving
      {"/ombrel-deadlines", false},
      {"/index.htm", false},
      {"/index.html/", false},
      {"", false},
      {std::string("/index.html\0", 12), false},
  };
  // The key with an embedded NUL is 12 characters long. A match on it would mean the look-up
  // stopped at the NUL instead of comparing the whole length.
  for (const auto& [key, present] : cases) EXPECT_EQ(bundle.get(key).has_value(), present) << key;
}

TEST(AssetBundle, DecodesEveryEntryToItsSourceBytes) {
  const auto files = fixture_files();
  const BuiltBundle built(files);
  for (const auto& f : files) {
    const auto got = built.bundle().get(f.key);
    ASSERT_TRUE(got) << f.key;
    EXPECT_EQ(*got, f.bytes) << f.key;
  }
}

TEST(AssetBundle, DamagedStreamsYieldNothing) {
  std::vector<std::uint8_t> text;
  // A fixed seed keeps the 200000-byte text the same on every run.
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) text.push_back(static_cast<std::uint8_t>("abcdefgh <>\n"[rng() % 12]));
  BuiltBundle built({{"/big.html", text}});
  const auto good = built.table().entries[0].compressed;
  const std::vector<std::uint8_t> stream(good.begin(), good.end());
  ASSERT_EQ(built.bundle().get("/big.html"), text);

  // The stream is cut to nothing, to 1 and 2 bytes, to half, and short of its last 2 bytes and its
  // last byte. Each prefix must decode to nothing rather than to part of the file.
  const std::vector<std::size_t> cuts = {0, 1, 2, stream.size() / 2, stream.size() - 2, stream.size() - 1};
  for (std::size_t cut : cuts) {
    built.replace_stream("/big.html", {stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)});
    EXPECT_FALSE(built.bundle().get("/big.html")) << "cut at " << cut;
  }
  // One extra zero byte after a complete stream must also fail, so decoding checks that the whole
  // stored stream is used.
  auto trailing = stream;
  trailing.push_back(0);
  built.replace_stream("/big.html", trailing);
  EXPECT_FALSE(built.bundle().get("/big.html")) << "bytes after the end of the stream";

  // Bytes that form no compressed stream at all fail too.
  built.replace_stream("/big.html", bytes("not brotli at all"));
  EXPECT_FALSE(built.bundle().get("/big.html"));
}

TEST(AssetBundle, EnumeratesEveryEntryCompressed) {
  const auto files = fixture_files();
  const BuiltBundle built(files);
  std::set<std::string> keys;
  for (const auto& e : built.bundle().entries()) {
    keys.insert(std::string(e.key));
    EXPECT_FALSE(e.compressed.empty());  // an empty file is still one stream
  }
  std::set<std::string> expected;
  for (const auto& f : files) expected.insert(f.key);
  EXPECT_EQ(keys, expected);
}

TEST(AssetBundle, PageHashesAreTheScriptHashList) {
  const BuiltBundle built(fixture_files());
  const AssetBundle bundle = built.bundle();
  // The two hashes belong to the two .js fixtures. Every key, including an unknown one, gets that
  // same list as its page hashes.
  const std::set<std::string_view> expected = {"'sha256-CihokcEcBW4atb/CW/XWsvWwbTjqwQlE9nj9ii5ww5M='",
                                               "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"};
  const auto scripts = bundle.script_hashes();
  EXPECT_EQ(std::set<std::string_view>(scripts.begin(), scripts.end()), expected);
  for (const char* key : {"/index.html", "/ombrel-deadlines/index.html", "/assets/a.js", "/nothing"}) {
    const auto hashes = bundle.page_hashes(key);
    EXPECT_EQ(hashes, std::vector<std::string_view>(scripts.begin(), scripts.end())) << key;
  }
  // 53 characters are the quote and "sha256-" prefix (8), the 44 base64 characters of 32 bytes,
  // and the closing quote.
  for (const auto& h : scripts) EXPECT_EQ(h.size(), 53u);
}

TEST(AssetBundle, PerfectHashPlacesManyKeys) {
  std::vector<SourceFile> files;
  for (int i = 0; i < 600; ++i) files.push_back({"/assets/icons/app-" + std::to_string(i) + ".png", bytes(std::to_string(i))});
  const BuiltBundle built(files, 1);
  const AssetBundle bundle = built.bundle();
  // The displacement table holds two entries for each group of up to five keys. For 600 keys, (600
  // + 4) / 5 = 120 groups, giving 240 entries.
  EXPECT_EQ(built.table().displacements.size(), 2 * ((files.size() + 4) / 5));
  for (const auto& f : files) EXPECT_EQ(bundle.get(f.key), f.bytes) << f.key;
  // Keys of the same shape that were never added must miss.
  for (int i = 600; i < 800; ++i) EXPECT_FALSE(bundle.get("/assets/icons/app-" + std::to_string(i) + ".png"));
}

TEST(AssetBundle, EmptyBundleFindsNothing) {
  const BuiltBundle built({});
  EXPECT_FALSE(built.bundle().get("/index.html"));
  EXPECT_TRUE(built.bundle().entries().empty());
  EXPECT_TRUE(built.bundle().page_hashes("/index.html").empty());
}

TEST(AssetBundle, DuplicateKeysAreRefused) {
  // A repeated key makes the build throw runtime_error rather than keep one of the copies.
  EXPECT_THROW(BuiltBundle({{"/a", {}}, {"/a", {}}}), std::runtime_error);
}

// The embedded bundle holds exactly the frontend folder, byte for byte.
TEST(EmbeddedBundle, MatchesTheFrontendFolder) {
  // Reads OMBREL_TEST_DIST_DIR with the same walk the build tool uses, so both sides list the same
  // keys.
  const auto files = tools::read_frontend_folder(OMBREL_TEST_DIST_DIR);
  const AssetBundle bundle = embedded_asset_bundle();
  ASSERT_EQ(bundle.entries().size(), files.size());
  std::vector<std::string> scripts;
  for (const auto& f : files) {
    EXPECT_EQ(bundle.get(f.key), f.bytes) << f.key;
    if (f.key.ends_with(".js")) scripts.push_back(tools::script_hash_expression(f.bytes));
  }
  const auto embedded = bundle.script_hashes();
  // Multisets keep duplicates, so two scripts with identical bytes must appear twice in the
  // embedded list as well.
  EXPECT_EQ(std::multiset<std::string>(embedded.begin(), embedded.end()),
            std::multiset<std::string>(scripts.begin(), scripts.end()));
  EXPECT_TRUE(bundle.get("/index.html"));
  EXPECT_TRUE(bundle.get("/ombrel-deadlines/index.html"));
}

}  // namespace
}  // namespace ombrel

// The Windows resources, compiled by MinGW's windres into a .res file: the
// icon group 32512 with six PNG images, the version information and the
// manifest, all under the language 1033.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads little-endian, so bytes 0x34, 0x12 give 0x1234. The at() call throws std::out_of_range on
// data that is too short.
std::uint32_t u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// UTF-16 text up to its terminating zero; `at` moves past it.
std::string utf16(const Bytes& b, std::size_t& at) {
  std::string s;
  // Code units of 0x80 and above become '?', which keeps the ASCII keys compared below intact.
  for (std::uint32_t c; (c = u16(b, at)) != 0; at += 2) s += c < 0x80 ? static_cast<char>(c) : '?';
  at += 2;
  return s;
}

struct Resource {
  std::uint32_t type, name, language;
  Bytes data;
};

// The .res format: a sequence of headers (type and name as 0xFFFF + number)
// each followed by its data, both aligned to four bytes.
std::vector<Resource> read_res(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes b((std::istreambuf_iterator<char>(in)), {});
  std::vector<Resource> out;
  // Thirty-two bytes is the smallest header. A .res file begins with an empty entry of data size
  // 0, which the data_size check below leaves out.
  for (std::size_t at = 0; at + 32 <= b.size();) {
    const std::uint32_t data_size = u32(b, at), header_size = u32(b, at + 4);
    std::size_t p = at + 8;
    EXPECT_EQ(u16(b, p), 0xffffu) << "named resource types are not used";
    const std::uint32_t type = u16(b, p + 2);
    EXPECT_EQ(u16(b, p + 4), 0xffffu) << "named resources are not used";
    const std::uint32_t name = u16(b, p + 6);
    // After type and name come a four-byte data version and two-byte memory flags, which puts the
    // language 14 bytes past p.
    const std::uint32_t language = u16(b, p + 8 + 4 + 2);
    const std::size_t data = at + header_size;
    if (data_size > 0) out.push_back({type, name, language, Bytes(b.begin() + data, b.begin() + data + data_size)});
    // The next header starts where this data ends, rounded up to four bytes.
    at = align4(data + data_size);
  }
  return out;
}

// A block of the version information: its key, value and child blocks.
struct VersionBlock {
  std::string key;
  Bytes value;
  bool text = false;
  std::vector<VersionBlock> children;
};

// Each block starts with its total length, its value length and a type word (1 for text), followed
// by the key, the value and the child blocks. Each part is aligned to four bytes, and the children
// fill the rest of the block's length.
VersionBlock read_block(const Bytes& b, std::size_t at) {
  const std::size_t end = at + u16(b, at);
  const std::uint32_t value_length = u16(b, at + 2);
  VersionBlock block;
  block.text = u16(b, at + 4) == 1;
  std::size_t p = at + 6;
  block.key = utf16(b, p);
  p = align4(p);
  // For text blocks the value length counts UTF-16 units, so "1.0.0" with its terminator is 6
  // units, or 12 bytes.
  const std::size_t value_bytes = block.text ? value_length * 2 : value_length;
  block.value.assign(b.begin() + p, b.begin() + p + value_bytes);
  p = align4(p + value_bytes);
  while (p < end) {
    block.children.push_back(read_block(b, p));
    // Each child's own length word gives the step to the next child.
    p = align4(p + u16(b, p));
  }
  return block;
}

std::string text_value(const VersionBlock& block) {
  std::size_t at = 0;
  return utf16(block.value, at);
}

class WindowsResources : public ::testing::Test {
 protected:
  // The file is read once for the whole suite, from the path compiled in as
  // OMBREL_TEST_WINDOWS_RES.
  static void SetUpTestSuite() { resources_ = read_res(OMBREL_TEST_WINDOWS_RES); }
  static std::vector<Resource> resources_;
};
std::vector<Resource> WindowsResources::resources_;

TEST_F(WindowsResources, AreAllInEnglishUnitedStates) {
  ASSERT_FALSE(resources_.empty());
  for (const auto& r : resources_) EXPECT_EQ(r.language, 1033u) << "type " << r.type << " name " << r.name;
}

TEST_F(WindowsResources, HoldTheIconGroupWithSixPngSizes) {
  std::map<std::uint32_t, const Resource*> icons;  // RT_ICON by id
  const Resource* group = nullptr;
  for (const auto& r : resources_) {
    // Type 3 holds the icon images, keyed by id, and type 14 holds the icon groups.
    if (r.type == 3) icons[r.name] = &r;
    if (r.type == 14 && r.name == 32512) group = &r;
  }
  ASSERT_TRUE(group);
  ASSERT_EQ(u16(group->data, 2), 1u);  // an icon group
  const std::uint32_t count = u16(group->data, 4);
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The group has a 6-byte header, then one 14-byte entry per image. Each entry holds width and
    // height bytes, bits per pixel at +6, the image's byte size at +8 and the icon id at +12.
    const std::size_t e = 6 + 14 * i;
    // A width or height byte of 0 stands for 256, so the 256-pixel image is stored as 0.
    const std::uint32_t w = group->data[e] ? group->data[e] : 256, h = group->data[e + 1] ? group->data[e + 1] : 256;
    EXPECT_EQ(w, h);
    EXPECT_EQ(u16(group->data, e + 6), 32u) << "bits per pixel";
    const std::uint32_t id = u16(group->data, e + 12);
    ASSERT_TRUE(icons.contains(id));
    const Bytes& png = icons[id]->data;
    // 33 bytes is the 8-byte signature plus the IHDR chunk: length 4, type 4, 13 data bytes and a
    // 4-byte CRC. Within that, the big-endian width sits at 16, the bit depth at 24 and the colour
    // type at 25.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    const std::uint32_t png_w = png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19];
    EXPECT_EQ(png_w, w);
    EXPECT_EQ(png[24], 8) << "8 bits per channel";
    EXPECT_EQ(png[25], 6) << "RGBA";
    EXPECT_EQ(u32(group->data, e + 8), png.size());
    sizes.push_back(w);
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 256}));
}

TEST_F(WindowsResources, HoldTheVersionInformation) {
  const Resource* version = nullptr;
  // Type 16 is version information; if several exist, the last one is kept.
  for (const auto& r : resources_)
    if (r.type == 16) version = &r;
  ASSERT_TRUE(version);
  const VersionBlock root = read_block(version->data, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  // 52 bytes is 13 four-byte fields. In 0x00010000 the high half gives the major number 1 and the
  // low half the minor number 0.
  ASSERT_EQ(root.value.size(), 52u);
  EXPECT_EQ(u32(root.value, 0), 0xfeef04bdu);
  EXPECT_EQ(u32(root.value, 8), 0x00010000u) << "file version 1.0";
  EXPECT_EQ(u32(root.value, 12), 0u) << "file version .0.0";
  EXPECT_EQ(u32(root.value, 16), 0x00010000u) << "product version 1.0";
  EXPECT_EQ(u32(root.value, 20), 0u);
  EXPECT_EQ(u32(root.value, 28), 0u) << "flags";
  EXPECT_EQ(u32(root.value, 32), 0x00040004u) << "32-bit Windows NT";
  EXPECT_EQ(u32(root.value, 36), 1u) << "application";

  std::map<std::string, std::string> strings;
  std::vector<std::uint32_t> translation;
  for (const auto& info : root.children) {
    if (info.key == "StringFileInfo") {
      ASSERT_EQ(info.children.size(), 1u);
      // "000004b0" is language 0 with code page 0x04b0, which is 1200, matching the translation
      // pair checked below.
      EXPECT_EQ(info.children[0].key, "000004b0");
      for (const auto& s : info.children[0].children) strings[s.key] = text_value(s);
    } else if (info.key == "VarFileInfo") {
      ASSERT_EQ(info.children.size(), 1u);
      EXPECT_EQ(info.children[0].key, "Translation");
      translation = {u16(info.children[0].value, 0), u16(info.children[0].value, 2)};
    }
  }
  EXPECT_EQ(strings, (std::map<std::string, std::string>{{"CompanyName", "KARVELLON"},
                                                         {"FileDescription", "Ombrel Ruduziraz"},
                                                         {"FileVersion", "1.0.0"},
                                                         {"ProductName", "Ombrel Ruduziraz"},
                                                         {"ProductVersion", "1.0.0"}}));
  EXPECT_EQ(translation, (std::vector<std::uint32_t>{0, 1200}));
}

TEST_F(WindowsResources, HoldTheManifestForCommonControls6) {
  const Resource* manifest = nullptr;
  for (const auto& r : resources_)
    if (r.type == 24 && r.name == 1) manifest = &r;
  ASSERT_TRUE(manifest);
  const std::string text(manifest->data.begin(), manifest->data.end());
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("processorArchitecture=\"*\""), std::string::npos);
  // These must be absent: the manifest declares neither DPI awareness nor an execution level.
  EXPECT_EQ(text.find("dpiAware"), std::string::npos);
  EXPECT_EQ(text.find("requestedExecutionLevel"), std::string::npos);
}

}  // namespace

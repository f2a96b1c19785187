// ombrel_ico OUT.ico IMAGE.png…: packs PNG images (32-bit RGBA, at most
// 256 pixels square) into one icon file whose entries stay PNG-compressed.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads four bytes as a big-endian number, the byte order PNG uses; in the IHDR chunk the width
// starts at byte 16 and the height at byte 20.
std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Writes the lowest `bytes` bytes of `value` least significant first, the byte order of the icon
// header and directory; for example 38 in four bytes gives 26 00 00 00.
void le(std::ostream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: ombrel_ico OUT.ico IMAGE.png...\n";
    return 2;
  }
  struct Image {
    std::vector<unsigned char> bytes;
    std::uint32_t width, height;
  };
  std::vector<Image> images;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Every image is checked before the output is opened, so a rejected input ends the run before
  // OUT.ico is created or truncated.
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // signature, then the IHDR chunk: width, height, bit depth 8, colour type 6 (RGBA)
    if (b.size() < 33 || !std::equal(signature, signature + 8, b.begin()) ||
        std::string(b.begin() + 12, b.begin() + 16) != "IHDR" || b[24] != 8 || b[25] != 6) {
      std::cerr << "ombrel_ico: " << argv[i] << " is not an 8-bit RGBA PNG\n";
      return 1;
    }
    const std::uint32_t w = be32(b, 16), h = be32(b, 20);
    // A directory entry holds each size in one byte, where 0 stands for 256, so larger or zero
    // sizes cannot be stored.
    if (w == 0 || h == 0 || w > 256 || h > 256) {
      std::cerr << "ombrel_ico: " << argv[i] << " is larger than 256 pixels\n";
      return 1;
    }
    images.push_back({std::move(b), w, h});
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  le(out, 0, 2);  // reserved
  le(out, 1, 2);  // type: icon
  le(out, static_cast<std::uint32_t>(images.size()), 2);
  // Image data begins after the 6-byte header and one 16-byte entry per image; with two images the
  // first starts at 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& img : images) {
    le(out, img.width & 0xff, 1);  // 256 is written as 0
    le(out, img.height & 0xff, 1);
    le(out, 0, 1);   // no palette
    le(out, 0, 1);   // reserved
    le(out, 1, 2);   // colour planes
    le(out, 32, 2);  // bits per pixel
    le(out, static_cast<std::uint32_t>(img.bytes.size()), 4);
    le(out, offset, 4);
    // Offsets follow the order of the images, which is also the order their bytes are written
    // below.
    offset += static_cast<std::uint32_t>(img.bytes.size());
  }
  for (const auto& img : images) out.write(reinterpret_cast<const char*>(img.bytes.data()), static_cast<std::streamsize>(img.bytes.size()));
  if (!out) {
    std::cerr << "ombrel_ico: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

/*
 * Picks a served asset's content type by trying a fixed table of byte signatures first, then an
 * HTML check on the opening tag. asset_content_type falls back to the path's extension when
 * sniffing gives nothing or the path ends in ".svg".
 */
#include "app/content_type.hpp"

#include <array>
#include <string>

namespace ombrel::app {
namespace {

// `magic` must appear `offset` bytes into the data, so the RIFF and MP4 signatures can sit past
// their container's header.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

// Checked in order; the first match wins.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n", "image/png"},
    Signature{0, "\xFF\xD8\xFF", "image/jpeg"},
    Signature{0, "GIF87a", "image/gif"},
    Signature{0, "GIF89a", "image/gif"},
    Signature{8, "WEBP", "image/webp"},
    Signature{0, "BM", "image/bmp"},
    Signature{0, std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon"},
    Signature{0, "wOFF", "application/font-woff"},
    Signature{0, "wOF2", "application/font-woff"},
    Signature{0, std::string_view("\x00\x01\x00\x00\x00", 5), "application/font-sfnt"},
    Signature{0, "OTTO", "application/font-sfnt"},
    Signature{0, "%PDF", "application/pdf"},
    Signature{0, "%!PS", "application/postscript"},
    Signature{0, "PK\x03\x04", "application/zip"},
    Signature{0, "\x1F\x8B\x08", "application/gzip"},
    Signature{0, "7z\xBC\xAF\x27\x1C", "application/x-7z-compressed"},
    Signature{0, std::string_view("\x00" "asm", 4), "application/wasm"},
    Signature{0, "ID3", "audio/mpeg"},
    Signature{0, "OggS", "audio/ogg"},
    Signature{0, "fLaC", "audio/x-flac"},
    Signature{8, "WAVE", "audio/x-wav"},
    Signature{4, "ftyp", "video/mp4"},
    Signature{0, "\x1A\x45\xDF\xA3", "video/webm"},
    Signature{0, "<?xml", "text/xml"},
};

// Openings that make a text HTML when a blank or ">" follows them.
constexpr std::array<std::string_view, 17> kHtmlOpenings{
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
    "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};

bool starts_with_at(std::span<const std::uint8_t> bytes, std::size_t offset,
                    std::string_view magic) {
  // Input too short never matches, which keeps the index loop in bounds; for example, ten bytes
  // cannot hold "WEBP" at offset 8.
  if (bytes.size() < offset + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

// Uppercasing is ASCII-only, so the upper-case openings compare case-insensitively; bytes above
// 0x7F pass unchanged and never match.
char upper(std::uint8_t c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

bool looks_like_html(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' ||
                              bytes[i] == '\f' || bytes[i] == '\r')) {
    ++i;
  }
  for (const std::string_view opening : kHtmlOpenings) {
    // The extra byte is the one after the opening, which must be a blank or ">". So "<B" does not
    // match "<BODY>", because "O" follows it, while "<BODY" later in the list does.
    if (bytes.size() < i + opening.size() + 1) continue;
    bool match = true;
    for (std::size_t k = 0; k < opening.size() && match; ++k) {
      match = upper(bytes[i + k]) == opening[k];
    }
    const std::uint8_t next = bytes[i + opening.size()];
    if (match && (next == ' ' || next == '>')) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes) {
  for (const Signature& sig : kSignatures) {
    if (starts_with_at(bytes, sig.offset, sig.magic)) {
      // RIFF containers: only with their "RIFF" head.
      if ((sig.type == "image/webp" || sig.type == "audio/x-wav") &&
          !starts_with_at(bytes, 0, "RIFF")) {
        continue;
      }
      return sig.type;
    }
  }
  if (looks_like_html(bytes)) return "text/html";
  return std::nullopt;
}

std::string_view extension_content_type(std::string_view path) {
  const auto dot = path.rfind('.');
  // "logo" has no dot and gets application/octet-stream, while an unlisted "x.woff" gets
  // text/html. The table match is case-sensitive, so "A.CSS" also gets text/html.
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view ext = path.substr(dot + 1);
  struct Entry {
    std::string_view ext, type;
  };
  static constexpr std::array kTable{
      Entry{"css", "text/css"},          Entry{"less", "text/css"},
      Entry{"sass", "text/css"},         Entry{"styl", "text/css"},
      Entry{"csv", "text/csv"},          Entry{"html", "text/html"},
      Entry{"ico", "image/vnd.microsoft.icon"},
      Entry{"js", "text/javascript"},    Entry{"mjs", "text/javascript"},
      Entry{"json", "application/json"}, Entry{"jsonld", "application/ld+json"},
      Entry{"mp4", "video/mp4"},         Entry{"rtf", "application/rtf"},
      Entry{"svg", "image/svg+xml"},     Entry{"txt", "text/plain"},
      Entry{"bin", "application/octet-stream"},
  };
  for (const Entry& e : kTable) {
    if (e.ext == ext) return e.type;
  }
  return "text/html";
}

std::string_view asset_content_type(std::string_view path, std::span<const std::uint8_t> bytes) {
  // An SVG that starts with "<?xml" would be sniffed as text/xml, so ".svg" paths go straight to
  // the extension table and get image/svg+xml.
  if (!path.ends_with(".svg")) {
    if (const auto sniffed = sniff_content_type(bytes); sniffed && *sniffed != "text/plain") {
      return *sniffed;
    }
  }
  return extension_content_type(path);
}

}  // namespace ombrel::app

/*
 * Turns a request address into bundle keys. request_asset_path drops any scheme and authority, the
 * query, the fragment and one trailing slash. It then percent-decodes the rest, replacing bytes
 * that are not valid UTF-8 with U+FFFD, and falls back to "index.html" when nothing is left.
 * bundle_key rebuilds a path as slash-led segments, and asset_key_candidates lists the keys to
 * try, in order.
 */
#include "app/asset_path.hpp"

#include <cstdint>

namespace ombrel::app {
namespace {

// The -1 for a non-hex digit makes the caller keep the '%' as a literal character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the valid UTF-8 sequence at `i`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // lo and hi bound only the second byte; later bytes must always lie in 0x80..0xBF. For example,
  // after 0xE0 the second byte must be at least 0xA0, which rejects overlong forms.
  std::uint8_t lo = 0x80, hi = 0xBF;
  // Lead bytes 0xC0, 0xC1, 0xF5 and above, and stray continuation bytes all fall through to 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off at the end of the text counts as invalid.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return len;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two more characters after it, so a trailing "%4" stays literal.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  std::string out;
  out.reserve(bytes.size());
  // Each invalid byte becomes one U+FFFD, and the scan moves on by a single byte. A lone decoded
  // 0xC3 gives EF BF BD.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = utf8_sequence_length(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, len);
      i += len;
    }
  }
  return out;
}

std::string request_asset_path(std::string_view uri) {
  std::string_view rest = uri;
  // Skip "scheme://authority" when the address is absolute.
  if (const auto sep = rest.find("://"); sep != std::string_view::npos &&
                                          rest.find_first_of("/?#") == sep + 1) {
    rest.remove_prefix(sep + 3);
    const auto path_start = rest.find_first_of("/?#");
    // An authority with no path leaves nothing, which later becomes "index.html".
    rest = path_start == std::string_view::npos ? std::string_view{} : rest.substr(path_start);
  }
  if (const auto end = rest.find_first_of("?#"); end != std::string_view::npos) {
    rest = rest.substr(0, end);
  }
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string path = percent_decode_lossy(rest);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::string bundle_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // The "<=" also processes the segment after the last separator. Backslashes split segments too,
  // so "a//./b\c" gives "/a/b/c"; ".." segments are kept as they are.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

std::vector<std::string> asset_key_candidates(std::string_view path) {
  const std::string p(path);
  // For "docs" the keys are "/docs", "/docs.html", "/docs/index.html" and finally "/index.html".
  return {bundle_key(p), bundle_key(p + ".html"), bundle_key(p + "/index.html"), "/index.html"};
}

}  // namespace ombrel::app

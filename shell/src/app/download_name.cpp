#include "app/download_name.hpp"

namespace ombrel::app {
namespace {

// The longest start of `text` of at most `bytes` bytes that ends at a
// UTF-8 character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  std::string name;
  for (const char c : suggested) {
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  const auto first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? std::string("download") : name;
}

std::string unique_download_path(std::string_view folder, std::string_view name,
                                 const std::function<bool(const std::string&)>& reserve,
                                 std::size_t max_name_bytes) {
  std::string base(folder);
  if (base.empty() || base.back() != '/') base += '/';
  // "a.tar.gz" → "a (1).tar.gz" is not attempted: the last extension counts.
  // An extension that alone would not leave room for a name is no extension.
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string_view::npos && dot > 0 && name.size() - dot <= max_name_bytes / 4;
  const std::string_view stem = has_ext ? name.substr(0, dot) : name;
  const std::string_view ext = has_ext ? name.substr(dot) : std::string_view{};
  for (unsigned n = 0;; ++n) {
    const std::string suffix = n == 0 ? std::string() : " (" + std::to_string(n) + ")";
    const std::size_t room = max_name_bytes - ext.size() - suffix.size();
    std::string path = base + std::string(utf8_prefix(stem, room)) + suffix + std::string(ext);
    if (reserve(path)) return path;
  }
}

}  // namespace ombrel::app

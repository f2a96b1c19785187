#include "app/download_name.hpp"

namespace ombrel::app {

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
                                 const std::function<bool(const std::string&)>& exists) {
  std::string base(folder);
  if (base.empty() || base.back() != '/') base += '/';
  const std::string candidate = base + std::string(name);
  if (!exists(candidate)) return candidate;
  // "a.tar.gz" → "a (1).tar.gz" is not attempted: the last extension counts.
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string_view::npos && dot > 0;
  const std::string stem(has_ext ? name.substr(0, dot) : name);
  const std::string ext(has_ext ? name.substr(dot) : std::string_view{});
  for (unsigned n = 1;; ++n) {
    std::string path = base + stem + " (" + std::to_string(n) + ")" + ext;
    if (!exists(path)) return path;
  }
}

}  // namespace ombrel::app

#pragma once
// The content type of a served asset: from the bytes' signature, or, where
// the signature tells nothing (or only "text/plain", and always for a path
// ending in ".svg"), from the extension of the requested path.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ombrel::app {

// The type that the leading bytes give, if any signature matches.
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes);

// The type of the text after the last "." of `path`: unknown extensions give
// "text/html", a path without "." (and "bin") "application/octet-stream".
std::string_view extension_content_type(std::string_view path);

std::string_view asset_content_type(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace ombrel::app

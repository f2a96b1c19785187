#pragma once
// Where an accepted download lands: the page's suggested name, made safe as
// a single file name, in the download folder; an existing file is never
// overwritten: "name (1).ext", "name (2).ext", … as browsers do. A name too
// long for the file system is shortened at a character boundary, keeping
// its extension.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ombrel::app {

// The longest file name (in bytes) that Linux file systems take.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// A single file name from the page's suggestion: path separators and
// control characters become "_", leading dots are dropped, an empty result
// is "download".
std::string safe_download_name(std::string_view suggested);

// The first path in `folder` for `name` that `reserve` takes: `reserve` is
// called with one free-looking candidate after the other and returns true
// once it has reserved that path (created the file), false when the path is
// taken. Every candidate's name fits in `max_name_bytes`.
std::string unique_download_path(std::string_view folder, std::string_view name,
                                 const std::function<bool(const std::string&)>& reserve,
                                 std::size_t max_name_bytes = kMaxFileNameBytes);

}  // namespace ombrel::app

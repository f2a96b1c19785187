#pragma once
// Where an accepted download lands: the page's suggested name, made safe as
// a single file name, in the download folder; an existing file is never
// overwritten: "name (1).ext", "name (2).ext", … as browsers do.

#include <functional>
#include <string>
#include <string_view>

namespace ombrel::app {

// A single file name from the page's suggestion: path separators and
// control characters become "_", leading dots are dropped, an empty result
// is "download".
std::string safe_download_name(std::string_view suggested);

// The first path in `folder` for `name` for which `exists` is false.
std::string unique_download_path(std::string_view folder, std::string_view name,
                                 const std::function<bool(const std::string&)>& exists);

}  // namespace ombrel::app

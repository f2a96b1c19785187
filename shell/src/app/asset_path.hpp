#pragma once
// From a request address on the application origin to the keys of the asset
// bundle: the path after the origin (query and fragment dropped), one
// trailing "/" dropped, percent-decoded, the empty path taken as
// "index.html"; the key joins the path's segments ("/" and "\" both
// separate them, empty and "." segments vanish, ".." stays a segment).

#include <string>
#include <string_view>
#include <vector>

namespace ombrel::app {

// The path of `uri` (an absolute address such as "ombrel://localhost/a/b?q#f",
// or just its path "/a/b?q#f") after the steps above: "" becomes
// "index.html", otherwise one leading "/" is dropped. Never fails: a lone
// "%", "%zz" or "%00" stay as they decode, invalid UTF-8 turns into U+FFFD.
std::string request_asset_path(std::string_view uri);

// Percent-decodes `text` ("%41" → "A"; malformed escapes are kept as they
// are) and replaces every invalid UTF-8 sequence with U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// The bundle key of a decoded path: "/" followed by its segments.
std::string bundle_key(std::string_view path);

// The keys tried in order for a path: the path itself, with ".html", with
// "/index.html", and finally "/index.html".
std::vector<std::string> asset_key_candidates(std::string_view path);

}  // namespace ombrel::app

#pragma once
// The application origin "ombrel://localhost/": every request on it is
// answered from the asset bundle. The look-up and decoding run as a task on
// the workers of the task runtime; the answer goes back to WebKit on the
// main thread.

#include <webkit2/webkit2.h>

#include <string_view>

#include "core/asset_bundle.hpp"

namespace ombrel::linux_shell {

inline constexpr std::string_view kAssetScheme = "ombrel";
inline constexpr std::string_view kAppOrigin = "ombrel://localhost";
inline constexpr std::string_view kAppStartUrl = "ombrel://localhost/";

// Registers the scheme on `context` (secure, CORS-enabled). `bundle` must
// outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetBundle& bundle);

}  // namespace ombrel::linux_shell

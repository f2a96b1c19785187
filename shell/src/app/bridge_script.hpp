#pragma once
// The page scripts of the invoke bridge and the link opener, injected at the
// start of every document before the page's own scripts.
//
// Bridge: `window.__OMBREL_BRIDGE__.invoke(command, args)` → a promise. The
// call is a POST to `ipc://localhost/<command, URL-encoded>`, the arguments
// as JSON text (array buffers and typed arrays as raw bytes), the launch's
// invoke key in the header below. The answer's header tells success; its
// body is JSON, text or bytes by its content type.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ombrel::app {

inline constexpr std::string_view kIpcScheme = "ipc";
inline constexpr std::string_view kIpcOrigin = "ipc://localhost";
inline constexpr std::string_view kInvokeKeyHeader = "Ombrel-Invoke-Key";
inline constexpr std::string_view kInvokeOkHeader = "Ombrel-Invoke-Ok";
inline constexpr std::string_view kBridgeObject = "__OMBREL_BRIDGE__";

std::string render_bridge_script(std::string_view invoke_key);

// The link opener's click handler (sends "plugin:opener|open_url"), and the
// one that keeps control characters out of a download link's name.
std::string_view link_click_script();

// A script that runs the page's callback `handler` with `value`.
std::string bridge_callback_script(std::uint64_t handler, const nlohmann::json& value);

}  // namespace ombrel::app

#pragma once
// The web view runtime on Linux is WebKitGTK 4.1, whose web process
// executable must exist for a web view to show anything. When it is
// missing, an error dialog says so before start-up stops.

#include <string>

namespace ombrel::linux_shell {

// The web process executable that WebKitGTK starts, in its installed
// folder, or in `folder` when one is given (only the test build gives one).
std::string webkit_web_process_path(const std::string& folder = {});
bool web_view_runtime_available(const std::string& folder = {});

// The dialog titled "Error"; returns when it is closed (by any button).
void runtime_missing_dialog(const std::string& folder = {});

}  // namespace ombrel::linux_shell

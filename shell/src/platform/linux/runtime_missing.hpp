#pragma once
// The web view runtime on Linux is WebKitGTK 4.1, whose web process
// executable must exist for a web view to show anything. When it is
// missing, an error dialog says so before start-up stops.

#include <string>

namespace ombrel::linux_shell {

// The web process executable that WebKitGTK starts. OMBREL_WEBKIT_EXEC_PATH
// names another folder to look in (used by tests and diagnostics).
std::string webkit_web_process_path();
bool web_view_runtime_available();

// The dialog titled "Error"; returns when it is closed (by any button).
void runtime_missing_dialog();

}  // namespace ombrel::linux_shell

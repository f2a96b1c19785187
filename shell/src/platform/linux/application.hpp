#pragma once
// Ombrel Ruduziraz on Linux: the shell with the application's commands and
// the desktop add-on script, shared by the program and its test build.

#include <memory>

#include "app/invoke_router.hpp"
#include "platform/linux/shell_extension.hpp"

namespace ombrel::linux_shell {

// The application's own command handler (`vl_fetch` when the portal is built).
app::AppCommandHandler application_commands();

// Runs the application; its exit code. `commands` answers the application's
// commands; `extension` (optional) is attached to the shell.
int run_application(int argc, char** argv, app::AppCommandHandler commands,
                    std::unique_ptr<ShellExtension> extension = nullptr);

}  // namespace ombrel::linux_shell

#include "platform/linux/application.hpp"

#include <string>

#include "app/startup.hpp"
#include "platform/linux/linux_shell.hpp"

#if OMBREL_HAVE_PORTAL
#include "portal/dispatch.hpp"
#endif
#if OMBREL_HAVE_ADDON
#include "addon/desktop_addon.hpp"
#endif

namespace ombrel::linux_shell {
namespace {

bool dispatch_application_command(InvokeMessage&& message) {
#if OMBREL_HAVE_PORTAL
  return dispatch_command(std::move(message));
#else
  (void)message;  // no application commands yet: every name is "not found"
  return false;
#endif
}

std::string addon_script() {
#if OMBREL_HAVE_ADDON
  return std::string(desktop_addon_script());
#else
  return {};
#endif
}

}  // namespace

app::AppCommandHandler application_commands() { return &dispatch_application_command; }

int run_application(int argc, char** argv, app::AppCommandHandler commands,
                    std::unique_ptr<ShellExtension> extension) {
  // Lives until the process ends: tasks still running on the workers when
  // the window closes may use the bundle and the bridge.
  auto* shell = new LinuxShell(argc, argv, std::move(commands), addon_script(), std::move(extension));
  return app::shell_main(*shell, embedded_asset_bundle());
}

}  // namespace ombrel::linux_shell

// Ombrel Ruduziraz on Linux: GTK 3 and WebKitGTK 4.1.
#include <string>

#include "app/startup.hpp"
#include "platform/linux/linux_shell.hpp"

#if OMBREL_HAVE_PORTAL
#include "portal/dispatch.hpp"
#endif
#if OMBREL_HAVE_ADDON
#include "addon/desktop_addon.hpp"
#endif

namespace {

bool dispatch_application_command(ombrel::InvokeMessage&& message) {
#if OMBREL_HAVE_PORTAL
  return ombrel::dispatch_command(std::move(message));
#else
  (void)message;  // no application commands yet: every name is "not found"
  return false;
#endif
}

std::string addon_script() {
#if OMBREL_HAVE_ADDON
  return std::string(ombrel::desktop_addon_script());
#else
  return {};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Lives until the process ends: tasks still running on the workers when
  // the window closes may use the bundle and the bridge.
  auto* shell = new ombrel::linux_shell::LinuxShell(argc, argv, &dispatch_application_command,
                                                    addon_script());
  return ombrel::app::shell_main(*shell, ombrel::embedded_asset_bundle());
}

/*
 * Drives start-up through the platform interface: the key first, the application context on its
 * own thread, then build, then the event loop, whose ready callback creates the main window. Every
 * failure ends in fatal_stop, so 0 is returned only after run has returned.
 */
#include "app/startup.hpp"

#include <exception>

#include "app/fatal.hpp"

namespace ombrel::app {

int shell_main(StartupPlatform& platform, AssetBundle bundle) {
  set_thread_report_name("main");
  const std::string invoke_key = invoke_key_text(platform.random_key_bytes());

  std::optional<AppContext> context;
  const auto thread_error =
      platform.run_on_thread(kContextThreadStack, kContextThreadName, [&] {
        set_thread_report_name(kContextThreadName);
        try {
          // A throw is turned into a fatal stop on the builder thread itself, so the report names
          // that thread.
          context.emplace(build_app_context(std::move(bundle), platform.icon_source()));
        } catch (const std::exception& e) {
          fatal_stop(e.what());
        }
      });
  if (thread_error) fatal_stop(context_thread_failed_message(*thread_error));

  // The context is engaged here, because both ways to leave it empty already stopped the process.
  if (auto error = platform.build(std::move(*context), invoke_key)) {
    fatal_stop(build_failed_message(*error));
  }
  platform.run([&platform] {
    if (auto error = platform.setup_main_window()) fatal_stop(setup_failed_message(*error));
  });
  return 0;
}

}  // namespace ombrel::app

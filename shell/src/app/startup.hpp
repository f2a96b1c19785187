#pragma once
// The start-up routine: draws the invoke key, has the application context
// built on a thread of its own with an 8 MiB stack, builds the application
// on the platform, runs its event loop (the set-up step runs once the loop
// is ready) and ends the process: exit code 0 when the main window has
// closed, a fatal stop (exit code 7) for any failure on the way.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/invoke_key.hpp"
#include "core/app_context.hpp"
#include "core/window_icon.hpp"

namespace ombrel::app {

inline constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;
inline constexpr const char* kContextThreadName = "context-builder";

class StartupPlatform {
 public:
  virtual ~StartupPlatform() = default;

  // 16 bytes of the system's random source.
  virtual InvokeKeyBytes random_key_bytes() = 0;
  // Runs `work` on a new thread of `stack_bytes` named `name` and joins it;
  // the system's error text when the thread cannot be created.
  virtual std::optional<std::string> run_on_thread(std::size_t stack_bytes, const char* name,
                                                   std::function<void()> work) = 0;
  // The source of the default window icon (may be null).
  virtual const WindowIconSource* icon_source() = 0;
  // Builds the application from the context: the event loop, the command
  // sets, the bridge. The error's diagnostic text on failure.
  virtual std::optional<std::string> build(AppContext context, std::string invoke_key) = 0;
  // Runs the event loop; calls `setup` once it is ready; returns when the
  // main window has closed.
  virtual void run(std::function<void()> setup) = 0;
  // The set-up step: creates the main window; its error text on failure.
  virtual std::optional<std::string> setup_main_window() = 0;
};

// Everything of start-up, in order; returns the process's exit code (0).
int shell_main(StartupPlatform& platform, AssetBundle bundle);

}  // namespace ombrel::app

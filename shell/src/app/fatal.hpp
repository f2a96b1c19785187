#pragma once
// Fatal stops: the report (thread name, source position, message) goes to
// the error output and the process ends at once with exit code 7; nothing
// is cleaned up and nothing is shown in a window.

#include <string>
#include <string_view>

namespace ombrel::app {

inline constexpr int kFatalExitCode = 7;

// Where a fatal stop was made (what std::source_location gives, also with
// compilers whose library lacks it).
struct SourcePosition {
  const char* file = "";
  unsigned line = 0;
  static constexpr SourcePosition current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) noexcept {
    return {file, line};
  }
};

// The name that reports give the calling thread ("main" on the main thread).
void set_thread_report_name(std::string name);
const std::string& thread_report_name();

std::string fatal_report(std::string_view thread, std::string_view message,
                         const SourcePosition& where);

[[noreturn]] void fatal_stop(std::string_view message,
                             const SourcePosition& where = SourcePosition::current());

// The messages of the start-up's fatal stops.
std::string context_thread_failed_message(std::string_view system_error);
std::string build_failed_message(std::string_view error);
std::string setup_failed_message(std::string_view error);
inline constexpr std::string_view kRuntimeMissingError =
    "runtime error: Could not find the webview runtime, make sure it is installed";

}  // namespace ombrel::app

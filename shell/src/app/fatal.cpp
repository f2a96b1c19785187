/*
 * Builds and emits fatal-stop reports. Each thread keeps its own report name in a thread-local
 * slot. fatal_report lays out the thread name, source position and message, and fatal_stop writes
 * that text to stderr and leaves through std::_Exit, so no destructors or atexit handlers run. The
 * remaining functions only compose the start-up failure texts.
 */
#include "app/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace ombrel::app {
namespace {

std::string& name_slot() {
  // Thread-local: every thread reports as "<unnamed>" until it calls set_thread_report_name
  // itself.
  thread_local std::string name = "<unnamed>";
  return name;
}

}  // namespace

void set_thread_report_name(std::string name) { name_slot() = std::move(name); }
const std::string& thread_report_name() { return name_slot(); }

std::string fatal_report(std::string_view thread, std::string_view message,
                         const SourcePosition& where) {
  std::string report = "thread '";
  report += thread;
  report += "' panicked at ";
  report += where.file;
  report += ':';
  report += std::to_string(where.line);
  report += ":\n";
  report += message;
  report += '\n';
  return report;
}

void fatal_stop(std::string_view message, const SourcePosition& where) {
  const std::string report = fatal_report(thread_report_name(), message, where);
  std::fwrite(report.data(), 1, report.size(), stderr);
  // std::_Exit does not flush stdio streams, so the flush must come first or the report could be
  // lost.
  std::fflush(stderr);
  std::_Exit(kFatalExitCode);
}

std::string context_thread_failed_message(std::string_view system_error) {
  return "unable to create thread with 8MiB stack: " + std::string(system_error);
}

std::string build_failed_message(std::string_view error) {
  return "Ombrel App konnte nicht gestartet werden: " + std::string(error);
}

std::string setup_failed_message(std::string_view error) {
  return "Failed to setup app: error encountered during setup hook: " + std::string(error);
}

}  // namespace ombrel::app

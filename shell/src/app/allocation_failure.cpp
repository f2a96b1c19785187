// Exhausted memory is a fatal stop of its own: instead of the standard
// report, the single line "memory allocation of N bytes failed" goes to the
// error output and the process ends with exit code 7. Linked into the
// executable (it replaces the global operator new).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/fatal.hpp"

namespace {

[[noreturn]] void allocation_failed(std::size_t size) {
  // No allocation from here on: the line is formatted on the stack.
  char line[80];
  const int n = std::snprintf(line, sizeof line, "memory allocation of %zu bytes failed\n", size);
  if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(n));
  std::_Exit(ombrel::app::kFatalExitCode);
}

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) allocation_failed(size);
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }

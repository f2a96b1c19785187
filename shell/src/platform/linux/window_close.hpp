#pragma once
// Closing a main window without losing what its page stored last: the
// window is hidden at once; its page is then left for an empty document of
// the same origin (its "pagehide" and "unload" handlers run and hand their
// writes over), which asks the storage a question that is answered only
// after every write the page sent before it; then the window is destroyed.
// Each step waits for its condition, bounded, so a hung page cannot keep
// the program from ending.

#include <functional>

#include "platform/linux/main_window.hpp"

namespace ombrel::linux_shell {

// Starts closing `main`; `closed` runs once the window is destroyed.
void close_keeping_storage(const MainWindow& main, std::function<void()> closed);

}  // namespace ombrel::linux_shell

#pragma once
// The shell's own error messages: a GTK message dialog with one OK button,
// titled with the product name, its text as given (never markup).

#include <gtk/gtk.h>

#include <string>

namespace ombrel::linux_shell {

// Shows the dialog and returns once the user has closed it (before any
// main window exists, when there is nothing else to do meanwhile).
void run_error_dialog(const std::string& title, const std::string& text);

// Shows the dialog over `parent` (may be null) and returns at once; the
// dialog goes away by itself when the user closes it.
void show_error_dialog(GtkWindow* parent, const std::string& title, const std::string& text);

}  // namespace ombrel::linux_shell

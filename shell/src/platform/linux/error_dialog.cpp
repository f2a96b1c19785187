/*
 * Both entry points build the same modal dialog with one OK button, passing the text through "%s"
 * so percent signs in it are shown, not formatted. run_error_dialog blocks in gtk_dialog_run and
 * then destroys the dialog; show_error_dialog returns at once and destroys the dialog on its
 * response.
 */
#include "platform/linux/error_dialog.hpp"

namespace ombrel::linux_shell {
namespace {

GtkWidget* new_error_dialog(GtkWindow* parent, const std::string& title, const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  return dialog;
}

}  // namespace

void run_error_dialog(const std::string& title, const std::string& text) {
  GtkWidget* dialog = new_error_dialog(nullptr, title, text);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void show_error_dialog(GtkWindow* parent, const std::string& title, const std::string& text) {
  GtkWidget* dialog = new_error_dialog(parent, title, text);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace ombrel::linux_shell

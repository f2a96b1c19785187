/*
 * Checks that WebKitGTK's web process executable exists. When it does not, shows a modal error
 * dialog whose link opens in the default handler. The path comes from the build-time folder
 * OMBREL_WEBKIT_EXEC_DIR unless a folder is given, and the check and the dialog use the same path.
 */
#include "platform/linux/runtime_missing.hpp"

#include <gtk/gtk.h>

#include "platform/linux/link_opener.hpp"

namespace ombrel::linux_shell {
namespace {

constexpr const char* kDownloadPage = "https://packages.debian.org/stable/libwebkit2gtk-4.1-0";

// Returning TRUE stops GTK's own link handling, so the URI is opened only here.
gboolean on_activate_link(GtkLabel*, gchar* uri, gpointer) {
  open_with_default_handler(uri);  // a failure leaves the dialog as it is
  return TRUE;                     // handled: the dialog stays open
}

// The message area nests labels inside boxes, so containers are walked recursively to reach every
// label.
void connect_links(GtkWidget* widget, gpointer) {
  if (GTK_IS_LABEL(widget)) {
    g_signal_connect(widget, "activate-link", G_CALLBACK(on_activate_link), nullptr);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_foreach(GTK_CONTAINER(widget), connect_links, nullptr);
  }
}

}  // namespace

std::string webkit_web_process_path(const std::string& folder) {
  // An empty folder means the build-time folder; for example, folder "/tmp/wk" gives
  // /tmp/wk/WebKitWebProcess.
  const char* dir = folder.empty() ? OMBREL_WEBKIT_EXEC_DIR : folder.c_str();
  g_autofree gchar* path = g_build_filename(dir, "WebKitWebProcess", nullptr);
  return path;
}

bool web_view_runtime_available(const std::string& folder) {
  // The file must exist and be executable for this process.
  return g_file_test(webkit_web_process_path(folder).c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

void runtime_missing_dialog(const std::string& folder) {
  // Three paragraphs, no bold main instruction, one OK button.
  g_autofree gchar* markup = g_markup_printf_escaped(
      "Could not find the WebKitGTK Runtime.\n\n"
      "Make sure it is installed or download it from <a href=\"%s\">%s</a>\n\n"
      "WebKitGTK 4.1 may be installed in part, but its web process (%s) is not available.",
      kDownloadPage, kDownloadPage, webkit_web_process_path(folder).c_str());
  // Created without text and then given markup, since g_markup_printf_escaped has already escaped
  // the page address and the path.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, nullptr);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), markup);
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  connect_links(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)), nullptr);
  // Runs a nested loop until the dialog closes, so GTK must already be initialized.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace ombrel::linux_shell

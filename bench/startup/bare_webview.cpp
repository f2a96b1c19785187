// The floor of the start-up benchmark: a bare GTK window with one WebKit web
// view loading a one-line page, maximized like the shell's window so that
// both paint the same area. Prints the monotonic time (ms) at which the load
// finished, then quits. With an address as its argument it loads that
// instead (the benchmark's second floor: the deadline page itself). With
// --stay first it keeps running after the load (the idle benchmark's floors);
// with --no-compositing (after --stay, if both) the web view draws straight
// into the window, never compositing layers.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool stay = false;

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::printf("%.3f\n", ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6);
  std::fflush(stdout);
  if (!stay) gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::strcmp(argv[1], "--stay") == 0) {
    stay = true;
    --argc;
    ++argv;
  }
  bool flat = false;
  if (argc > 1 && std::strcmp(argv[1], "--no-compositing") == 0) {
    flat = true;
    --argc;
    ++argv;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  if (flat) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  if (argc > 1) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Ombrel Ruduziraz</p>", "about:blank");
  }
  gtk_main();
  return 0;
}

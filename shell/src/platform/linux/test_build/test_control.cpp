#include "platform/linux/test_build/test_control.hpp"

#include <gio/gunixsocketaddress.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <ctime>

namespace ombrel::linux_shell {
namespace {

double monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

nlohmann::json icon_size(GtkWindow* window) {
  GdkPixbuf* icon = gtk_window_get_icon(window);
  if (!icon) return nullptr;
  return {gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon)};
}

GtkDialog* open_dialog() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = toplevels; item; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_DIALOG(item->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

// Shown application windows that are not dialogs or popups: the main
// windows as the display has them.
int shown_main_windows() {
  GList* toplevels = gtk_window_list_toplevels();
  int count = 0;
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    count += !GTK_IS_DIALOG(window) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
             gtk_widget_get_visible(GTK_WIDGET(window));
  }
  g_list_free(toplevels);
  return count;
}

// A plain window without decorations above every managed window, over the
// frame of `window` less `uncovered` pixels at its right edge.
GtkWidget* open_cover(GtkWindow* window, int uncovered) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return nullptr;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  GtkWidget* cover = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(cover), frame.x, frame.y);
  gtk_window_resize(GTK_WINDOW(cover), std::max(1, frame.width - uncovered), frame.height);
  gtk_widget_show(cover);
  return cover;
}

// The root window coordinates of the web view's top left corner.
nlohmann::json view_origin(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GdkWindow* gdk = gtk_widget_get_window(top);
  int x = 0, y = 0, ox = 0, oy = 0;
  if (!gdk || !gtk_widget_translate_coordinates(GTK_WIDGET(view), top, 0, 0, &x, &y)) return nullptr;
  gdk_window_get_origin(gdk, &ox, &oy);
  return {{"ok", true}, {"x", ox + x}, {"y", oy + y}};
}

}  // namespace

struct TestControl::Connection {
  TestControl* owner;
  GSocketConnection* socket;
  GDataInputStream* input;
  GOutputStream* output;
  Connection(TestControl* o, GSocketConnection* s, GDataInputStream* i, GOutputStream* out)
      : owner(o), socket(s), input(i), output(out) {}
  Connection(const Connection&) = delete;
  ~Connection() {
    g_object_unref(input);
    g_object_unref(socket);
  }
};

std::unique_ptr<TestControl> TestControl::from_environment() {
  const char* path = g_getenv("OMBREL_TEST_CONTROL");
  if (!path || !*path) return nullptr;
  return std::unique_ptr<TestControl>(new TestControl(path));
}

std::string TestControl::web_process_folder() const {
  const char* folder = g_getenv("OMBREL_WEBKIT_EXEC_PATH");
  return folder ? folder : "";
}

void TestControl::started() {
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(socket_path_.c_str());
  GError* error = nullptr;
  const bool ok = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address,
                                                G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT,
                                                nullptr, nullptr, &error);
  g_object_unref(address);
  if (!ok) {
    g_printerr("test control: %s\n", error->message);
    g_error_free(error);
    g_object_unref(service);
    return;
  }
  service_ = service;
  g_signal_connect(service_, "incoming", G_CALLBACK(&TestControl::on_incoming), this);
  g_socket_service_start(service_);
}

TestControl::~TestControl() {
  if (cover_) gtk_widget_destroy(cover_);
  if (!service_) return;
  g_socket_service_stop(service_);
  g_object_unref(service_);
}

void TestControl::main_window_created(const MainWindow& main) {
  watched_ = std::make_unique<Watched>(Watched{main});
  g_signal_connect(main.view, "load-changed", G_CALLBACK(&TestControl::on_load_changed), watched_.get());
}

void TestControl::main_window_closing(const MainWindow& main) {
  g_signal_handlers_disconnect_by_data(main.view, watched_.get());
  watched_.reset();
}

void TestControl::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<Watched*>(data)->loads.push_back({{"uri", uri ? uri : ""}, {"at_ms", monotonic_ms()}});
}

gboolean TestControl::on_incoming(GSocketService*, GSocketConnection* socket, GObject*,
                                  gpointer self) {
  auto* owner = static_cast<TestControl*>(self);
  auto connection = std::make_shared<Connection>(
      owner, G_SOCKET_CONNECTION(g_object_ref(socket)),
      g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket))),
      g_io_stream_get_output_stream(G_IO_STREAM(socket)));
  owner->read_next(connection);
  return TRUE;
}

void TestControl::read_next(const std::shared_ptr<Connection>& connection) {
  g_data_input_stream_read_line_async(
      connection->input, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::shared_ptr<Connection> conn = std::move(*static_cast<std::shared_ptr<Connection>*>(data));
        delete static_cast<std::shared_ptr<Connection>*>(data);
        gchar* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result,
                                                           nullptr, nullptr);
        if (!line) return;
        const auto request = nlohmann::json::parse(line, nullptr, false);
        g_free(line);
        conn->owner->handle(conn, request);
        conn->owner->read_next(conn);
      },
      new std::shared_ptr<Connection>(connection));
}

void TestControl::reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer) {
  const std::string text = answer.dump() + "\n";
  g_output_stream_write_all(connection->output, text.data(), text.size(), nullptr, nullptr, nullptr);
}

void TestControl::handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request) {
  using nlohmann::json;
  const std::string op = request.is_object() ? request.value("op", "") : "";
  Watched* target = watched_.get();
  GtkWindow* window = target ? target->main.window : nullptr;
  WebKitWebView* view = target ? target->main.view : nullptr;
  if (op == "eval") {
    if (!view) return reply(connection, {{"ok", false}, {"error", "no web view"}});
    const std::string script = request.value("script", "");
    // The reply is written when the script's promise settles.
    webkit_web_view_call_async_javascript_function(
        view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::shared_ptr<Connection> conn = std::move(*static_cast<std::shared_ptr<Connection>*>(data));
          delete static_cast<std::shared_ptr<Connection>*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &error);
          json answer;
          if (!value) {
            answer = {{"ok", false}, {"error", error ? error->message : "failed"}};
            if (error) g_error_free(error);
          } else {
            json parsed = nullptr;
            if (!jsc_value_is_undefined(value)) {
              gchar* text = jsc_value_to_json(value, 0);
              if (text) parsed = json::parse(text, nullptr, false);
              g_free(text);
            }
            answer = {{"ok", true}, {"value", parsed.is_discarded() ? json() : parsed}};
            g_object_unref(value);
          }
          reply(conn, answer);
        },
        new std::shared_ptr<Connection>(connection));
    return;
  }
  if (op == "window") {
    if (!window) return reply(connection, {{"ok", false}, {"error", "no window"}});
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return reply(connection, {{"ok", true},
                              {"title", gtk_window_get_title(window)},
                              {"maximized", gtk_window_is_maximized(window) != FALSE},
                              {"width", w},
                              {"height", h},
                              {"mapped", gdk && gdk_window_is_visible(gdk)},
                              {"iconified", gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED)},
                              {"active", gtk_window_is_active(window) != FALSE},
                              {"uri", uri ? uri : ""},
                              {"icon", icon_size(window)}});
  }
  if (op == "maximize" || op == "unmaximize" || op == "resize" || op == "close" ||
      op == "minimize" || op == "restore") {
    if (!window) return reply(connection, {{"ok", false}, {"error", "no window"}});
    if (op == "minimize") gtk_window_iconify(window);
    if (op == "restore") gtk_window_deiconify(window);
    if (op == "maximize") gtk_window_maximize(window);
    if (op == "unmaximize") gtk_window_unmaximize(window);
    if (op == "resize") gtk_window_resize(window, request.value("width", 1), request.value("height", 1));
    if (op == "close") gtk_window_close(window);
    return reply(connection, {{"ok", true}});
  }
  if (op == "cover" || op == "uncover") {
    if (cover_) gtk_widget_destroy(cover_);
    cover_ = nullptr;
    if (op == "uncover") return reply(connection, {{"ok", true}});
    if (!window) return reply(connection, {{"ok", false}, {"error", "no window"}});
    cover_ = open_cover(window, request.value("uncovered", 0));
    return reply(connection, {{"ok", cover_ != nullptr}});
  }
  if (op == "origin") {
    const nlohmann::json origin = view ? view_origin(view) : nullptr;
    return reply(connection, origin.is_null() ? json{{"ok", false}, {"error", "no web view"}} : origin);
  }
  if (op == "loads") {
    if (!target) return reply(connection, {{"ok", false}, {"error", "no window"}});
    return reply(connection, {{"ok", true}, {"loads", target->loads}});
  }
  if (op == "windows") return reply(connection, {{"ok", true}, {"count", shown_main_windows()}});
  if (op == "dialog" || op == "close-dialog") {
    GtkDialog* dialog = open_dialog();
    if (!dialog) return reply(connection, {{"ok", true}, {"dialog", nullptr}});
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    const char* parent_title = parent ? gtk_window_get_title(parent) : nullptr;
    const json info{{"title", gtk_window_get_title(GTK_WINDOW(dialog))},
                    {"text", text ? text : ""},
                    {"over", parent_title ? json(parent_title) : json()}};
    g_free(text);
    if (op == "close-dialog") gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    return reply(connection, {{"ok", true}, {"dialog", info}});
  }
  reply(connection, {{"ok", false}, {"error", "unknown op"}});
}

}  // namespace ombrel::linux_shell

/*
 * The test build's control socket: started() listens on a Unix stream socket, and each accepted
 * connection gets a shared Connection that reads one line at a time, parses it as JSON and
 * dispatches it through a static table of operations, which write one JSON line back.
 * main_window_created and main_window_closing set and clear watched_, which records finished loads
 * and supplies the window and web view each Request sees; while it is empty, operations that need
 * them refuse. An eval answer is written later, when its script settles, and keeps the connection
 * alive until then. cover_ is a popup window that cover replaces, and that uncover or destruction
 * destroys.
 */
#include "platform/linux/test_build/test_control.hpp"

#include <gio/gunixsocketaddress.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace ombrel::linux_shell {
namespace {

// Milliseconds with a fractional part, e.g. 2 s and 500000 ns give 2000.5; the same clock as
// g_get_monotonic_time.
double monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Null when the window has no icon, otherwise a two-element array [width, height] (two integers
// make nlohmann build an array, not an object).
nlohmann::json icon_size(GtkWindow* window) {
  GdkPixbuf* icon = gtk_window_get_icon(window);
  if (!icon) return nullptr;
  return {gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon)};
}

// Keeps the last visible message dialog in GTK's toplevel list, so with several open the later one
// in that list wins; null when there is none.
GtkDialog* open_dialog() {
  g_autoptr(GList) toplevels = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = toplevels; item; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_DIALOG(item->data);
    }
  }
  return found;
}

// Shown application windows that are not dialogs or popups: the main
// windows as the display has them.
int shown_main_windows() {
  // The boolean sum adds 1 only for a visible window that is no dialog and is of toplevel type, so
  // popups such as the cover are not counted.
  g_autoptr(GList) toplevels = gtk_window_list_toplevels();
  int count = 0;
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    count += !GTK_IS_DIALOG(window) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
             gtk_widget_get_visible(GTK_WIDGET(window));
  }
  return count;
}

// A plain window without decorations above every managed window, over the
// frame of `window` less `uncovered` pixels at its right edge.
GtkWidget* open_cover(GtkWindow* window, int uncovered) {
  // Null until the window is realized. Frame extents include the decorations; the width is clamped
  // to at least 1, e.g. a frame 800 wide with uncovered 900 gives 1. The caller keeps the returned
  // widget and destroys it through remove_cover.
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
  // Translates the view's corner into the toplevel's coordinates, then adds the toplevel's root
  // origin: a toplevel at (100, 50) with the view at (0, 30) inside it gives (100, 80). Null when
  // unrealized or the translation fails.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GdkWindow* gdk = gtk_widget_get_window(top);
  int x = 0, y = 0, ox = 0, oy = 0;
  if (!gdk || !gtk_widget_translate_coordinates(GTK_WIDGET(view), top, 0, 0, &x, &y)) return nullptr;
  gdk_window_get_origin(gdk, &ox, &oy);
  return {{"ok", true}, {"x", ox + x}, {"y", oy + y}};
}

// The visible message dialog's title, text and the title of the window it
// belongs to ("over"); null when there is none.
nlohmann::json dialog_info(GtkDialog* dialog) {
  // g_object_get hands back a copy of the text, freed by g_autofree; "over" is null when there is
  // no transient parent or it has no title.
  if (!dialog) return nullptr;
  g_autofree gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  const char* parent_title = parent ? gtk_window_get_title(parent) : nullptr;
  return {{"title", gtk_window_get_title(GTK_WINDOW(dialog))},
          {"text", text ? text : ""},
          {"over", parent_title ? nlohmann::json(parent_title) : nlohmann::json()}};
}

}  // namespace

// Holds its own references to the socket and the new input stream; the output stream is borrowed
// from the socket and not released. It lives while any shared_ptr to it does: the pending read or
// an eval's answer.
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

// An unset or empty variable attaches no control.
std::unique_ptr<TestControl> TestControl::from_environment() {
  const char* path = g_getenv("OMBREL_TEST_CONTROL");
  if (!path || !*path) return nullptr;
  return std::unique_ptr<TestControl>(new TestControl(path));
}

std::string TestControl::web_process_folder() const {
  const char* folder = g_getenv("OMBREL_WEBKIT_EXEC_PATH");
  return folder ? folder : "";
}

// The service stays local until its address is added, so on failure g_autoptr frees it, service_
// stays null and the destructor stops nothing.
void TestControl::started() {
  g_autoptr(GSocketService) service = g_socket_service_new();
  g_autoptr(GSocketAddress) address = g_unix_socket_address_new(socket_path_.c_str());
  g_autoptr(GError) error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
    g_printerr("test control: %s\n", error->message);
    return;
  }
  service_ = static_cast<GSocketService*>(g_steal_pointer(&service));
  g_signal_connect(service_, "incoming", G_CALLBACK(&TestControl::on_incoming), this);
  g_socket_service_start(service_);
}

TestControl::~TestControl() {
  remove_cover();
  if (!service_) return;
  g_socket_service_stop(service_);
  g_object_unref(service_);
}

void TestControl::main_window_created(const MainWindow& main) {
  // The Watched's address is the handler's data; closing disconnects by that same pointer before
  // freeing it, so no later load writes into a freed Watched.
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
  // The socket is referenced so it outlives the signal emission; returning TRUE tells the service
  // that the connection is handled.
  auto connection = std::make_shared<Connection>(
      owner, G_SOCKET_CONNECTION(g_object_ref(socket)),
      g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket))),
      g_io_stream_get_output_stream(G_IO_STREAM(socket)));
  owner->read_next(connection);
  return TRUE;
}

// A heap copy of the shared_ptr carries ownership through the C callback, which moves it out and
// deletes the holder. At end of stream or an error the line is null, no read is issued again, and
// the Connection is freed unless an eval answer still holds it.
void TestControl::read_next(const std::shared_ptr<Connection>& connection) {
  g_data_input_stream_read_line_async(
      connection->input, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::shared_ptr<Connection> conn = std::move(*static_cast<std::shared_ptr<Connection>*>(data));
        delete static_cast<std::shared_ptr<Connection>*>(data);
        g_autofree gchar* line = g_data_input_stream_read_line_finish(
            G_DATA_INPUT_STREAM(source), result, nullptr, nullptr);
        if (!line) return;
        // Without exceptions, bad JSON yields a discarded value, which handle answers with
        // "unknown op".
        const auto request = nlohmann::json::parse(line, nullptr, false);
        conn->owner->handle(conn, request);
        // The next read starts only after handling, so requests on one connection are handled in
        // order, though an eval answer may arrive after later answers.
        conn->owner->read_next(conn);
      },
      new std::shared_ptr<Connection>(connection));
}

void TestControl::reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer) {
  const std::string text = answer.dump() + "\n";
  // Written synchronously on the main thread; write errors are ignored.
  g_output_stream_write_all(connection->output, text.data(), text.size(), nullptr, nullptr, nullptr);
}

// One request as an operation sees it: the main window (null members when
// there is none or it is closing) and the way to answer.
struct TestControl::Request {
  // fields refers to the parsed request and is valid only during the operation's call; eval copies
  // the script and the connection for its later answer.
  TestControl& self;
  std::shared_ptr<Connection> connection;
  const nlohmann::json& fields;
  Watched* target;
  GtkWindow* window;
  WebKitWebView* view;

  void answer(const nlohmann::json& answer) const { reply(connection, answer); }
  void refuse(const char* error) const { answer({{"ok", false}, {"error", error}}); }
};

namespace {

using nlohmann::json;

// Answers the script's settled value (null when undefined or not JSON).
void answer_script(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes ownership of the function the eval operation allocated, so it is deleted on every path.
  std::unique_ptr<std::function<void(const json&)>> answer(
      static_cast<std::function<void(const json&)>*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A failed call or a rejected promise answers with the error's message, or "failed" when none
  // was given.
  if (!value) return (*answer)({{"ok", false}, {"error", error ? error->message : "failed"}});
  json parsed = nullptr;
  if (!jsc_value_is_undefined(value)) {
    g_autofree gchar* text = jsc_value_to_json(value, 0);
    // Null text or unparsable JSON leaves null, so the answer's value is null.
    if (text) parsed = json::parse(text, nullptr, false);
  }
  (*answer)({{"ok", true}, {"value", parsed.is_discarded() ? json() : parsed}});
}

}  // namespace

const std::map<std::string, TestControl::Operation, std::less<>>& TestControl::operations() {
  // An operation on the main window; refused when there is none.
  const auto on_window = [](void (*act)(GtkWindow*, const json&)) -> Operation {
    return [act](const Request& r) {
      if (!r.window) return r.refuse("no window");
      act(r.window, r.fields);
      r.answer({{"ok", true}});
    };
  };
  // Built once, on the first call.
  static const std::map<std::string, Operation, std::less<>> table{
      {"eval",
       [](const Request& r) {
         if (!r.view) return r.refuse("no web view");
         const std::string script = r.fields.value("script", "");
         // The answer is written when the script's promise settles.
         webkit_web_view_call_async_javascript_function(
             r.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, answer_script,
             new std::function<void(const json&)>(
                 [conn = r.connection](const json& answer) { reply(conn, answer); }));
       }},
      {"window",
       [](const Request& r) {
         if (!r.window) return r.refuse("no window");
         int w = 0, h = 0;
         gtk_window_get_size(r.window, &w, &h);
         GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(r.window));
         const char* uri = r.view ? webkit_web_view_get_uri(r.view) : nullptr;
         r.answer({{"ok", true},
                   {"title", gtk_window_get_title(r.window)},
                   {"maximized", gtk_window_is_maximized(r.window) != FALSE},
                   {"width", w},
                   {"height", h},
                   {"mapped", gdk && gdk_window_is_visible(gdk)},
                   {"iconified", gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED)},
                   {"active", gtk_window_is_active(r.window) != FALSE},
                   {"uri", uri ? uri : ""},
                   {"icon", icon_size(r.window)}});
       }},
      {"maximize", on_window([](GtkWindow* w, const json&) { gtk_window_maximize(w); })},
      {"unmaximize", on_window([](GtkWindow* w, const json&) { gtk_window_unmaximize(w); })},
      {"minimize", on_window([](GtkWindow* w, const json&) { gtk_window_iconify(w); })},
      {"restore", on_window([](GtkWindow* w, const json&) { gtk_window_deiconify(w); })},
      {"close", on_window([](GtkWindow* w, const json&) { gtk_window_close(w); })},
      {"resize", on_window([](GtkWindow* w, const json& f) {
         // A missing width or height counts as 1.
         gtk_window_resize(w, f.value("width", 1), f.value("height", 1));
       })},
      {"cover",
       [](const Request& r) {
         // The earlier cover is removed before the window check, so even a refused cover clears
         // it.
         r.self.remove_cover();
         if (!r.window) return r.refuse("no window");
         r.self.cover_ = open_cover(r.window, r.fields.value("uncovered", 0));
         r.answer({{"ok", r.self.cover_ != nullptr}});
       }},
      {"uncover",
       [](const Request& r) {
         r.self.remove_cover();
         r.answer({{"ok", true}});
       }},
      {"origin",
       [](const Request& r) {
         // An unrealized view answers "no web view" just as a missing one does.
         const json origin = r.view ? view_origin(r.view) : nullptr;
         if (origin.is_null()) return r.refuse("no web view");
         r.answer(origin);
       }},
      {"loads",
       [](const Request& r) {
         if (!r.target) return r.refuse("no window");
         r.answer({{"ok", true}, {"loads", r.target->loads}});
       }},
      {"windows", [](const Request& r) { r.answer({{"ok", true}, {"count", shown_main_windows()}}); }},
      {"dialog", [](const Request& r) { r.answer({{"ok", true}, {"dialog", dialog_info(open_dialog())}}); }},
      {"close-dialog",
       [](const Request& r) {
         GtkDialog* dialog = open_dialog();
         // Read before the response is sent, so the answer describes the dialog as it was shown.
         const json info = dialog_info(dialog);
         if (dialog) gtk_dialog_response(dialog, GTK_RESPONSE_OK);
         r.answer({{"ok", true}, {"dialog", info}});
       }},
  };
  return table;
}

void TestControl::remove_cover() {
  // Resetting to null lets it run again, as cover and the destructor do.
  if (cover_) gtk_widget_destroy(cover_);
  cover_ = nullptr;
}

void TestControl::handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request) {
  // Arrays, scalars and unparsable lines have no op and get "unknown op".
  const std::string op = request.is_object() ? request.value("op", "") : "";
  Watched* target = watched_.get();
  const Request r{*this, connection, request, target, target ? target->main.window : nullptr,
                  target ? target->main.view : nullptr};
  const auto& table = operations();
  const auto found = table.find(op);
  if (found == table.end()) return r.refuse("unknown op");
  found->second(r);
}

}  // namespace ombrel::linux_shell

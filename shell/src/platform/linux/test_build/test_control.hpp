#pragma once
// A control socket for the integration tests and the start-up and idle
// benchmarks, attached only by the test build of the shell
// (ombrel-ruduziraz-testable) when the environment variable
// OMBREL_TEST_CONTROL names a Unix socket path (the tests create it in a
// private temporary folder).
// One JSON request a line, {"op":NAME, …fields}, one JSON answer a line.
// Every answer has "ok"; a refused one is {"ok":false,"error":TEXT} ("no
// window" or "no web view" while there is no main window, "unknown op");
// the answers below list the fields beside "ok":true.
//   eval {script}        runs `script` as an async function body in the main
//                        web view → {value}: what its promise settles to
//                        (null when undefined or not JSON); a rejection is
//                        {"ok":false,"error":…}
//   window               → {title, maximized, width, height, mapped,
//                        iconified, active (has the keyboard focus), uri,
//                        icon ([width, height] or null)}
//   maximize, unmaximize, minimize, restore, close, resize {width, height}
//                        act on the main window → {}
//   cover {uncovered}    opens a plain window above the main window's frame,
//                        all of it but `uncovered` pixels (0 when absent) at
//                        its right edge, replacing an earlier one → {}, ok
//                        false when it could not be placed
//   uncover              closes that window → {}
//   origin               → {x, y}: where the web view's top left corner lies on
//                        the root window (tests read the screen, move the pointer)
//   loads                → {loads: [{uri, at_ms}]}: the main web view's finished
//                        loads, at_ms on the monotonic clock
//   windows              → {count}: main windows shown (toplevels that are not
//                        dialogs)
//   dialog               → {dialog: null or {title, text, over}}: the visible
//                        message dialog; "over" is the title of its window
//   close-dialog         the same answer, and closes that dialog ("OK")
// The test build also takes OMBREL_WEBKIT_EXEC_PATH, a folder to look for
// the web view runtime in instead of its installed one.

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/linux/shell_extension.hpp"

namespace ombrel::linux_shell {

class TestControl final : public ShellExtension {
 public:
  // Nothing when OMBREL_TEST_CONTROL is not set.
  static std::unique_ptr<TestControl> from_environment();
  ~TestControl() override;

  // Listens on the socket (an existing file is never replaced: the socket is
  // then not offered).
  void started() override;
  // Records every finished load of the main web view.
  void main_window_created(const MainWindow& main) override;
  void main_window_closing(const MainWindow& main) override;
  std::string web_process_folder() const override;

 private:
  struct Connection;
  struct Request;
  using Operation = std::function<void(const Request&)>;
  // Every operation the socket takes, by its "op".
  static const std::map<std::string, Operation, std::less<>>& operations();
  explicit TestControl(std::string socket_path) : socket_path_(std::move(socket_path)) {}
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void read_next(const std::shared_ptr<Connection>& connection);
  void handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request);
  static void reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer);
  void remove_cover();

  struct Watched {
    MainWindow main;
    nlohmann::json loads = nlohmann::json::array();
  };

  std::string socket_path_;
  GSocketService* service_ = nullptr;
  GtkWidget* cover_ = nullptr;
  std::unique_ptr<Watched> watched_;  // the main window until its close begins
};

}  // namespace ombrel::linux_shell

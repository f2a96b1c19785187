#pragma once
// A control socket for the integration tests and the start-up benchmark,
// attached only by the test build of the shell (ombrel-ruduziraz-testable)
// when the environment variable OMBREL_TEST_CONTROL names a Unix socket path
// (the tests create it in a private temporary folder).
// One JSON request a line, one JSON answer a line:
//   {"op":"eval","script":"return document.title"}  → {"ok":true,"value":…}
//   {"op":"window"} {"op":"maximize"} {"op":"unmaximize"} {"op":"resize","width":…,"height":…}
//   {"op":"loads"} {"op":"dialog"} {"op":"close-dialog"} {"op":"close"}
//   {"op":"window"} → title, maximized, width, height, mapped, iconified,
//   active (has the keyboard focus), uri, icon
//   {"op":"windows"} → {"ok":true,"count":…} (main windows shown)
//   {"op":"cover","uncovered":…} opens a plain window above the main window's
//   frame, all of it but "uncovered" pixels (0 when absent) at its right edge;
//   it replaces an earlier one. {"op":"uncover"} closes it.
//   {"op":"dialog"} → {"ok":true,"dialog":null or {"title","text","over"}}: the
//   visible message dialog; "over" is the title of the window it belongs to.
//   {"op":"origin"} → {"ok":true,"x":…,"y":…}: where the web view's top left
//   corner lies on the root window (tests read the screen and move the pointer).
// The test build also takes OMBREL_WEBKIT_EXEC_PATH, a folder to look for
// the web view runtime in instead of its installed one.

#include <gio/gio.h>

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
  explicit TestControl(std::string socket_path) : socket_path_(std::move(socket_path)) {}
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void read_next(const std::shared_ptr<Connection>& connection);
  void handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request);
  static void reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer);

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

#pragma once
// A control socket for the integration tests and the start-up benchmark,
// attached only by the test build of the shell (ombrel-ruduziraz-testable)
// when the environment variable OMBREL_TEST_CONTROL names a Unix socket path
// (the tests create it in a private temporary folder).
// One JSON request a line, one JSON answer a line:
//   {"op":"eval","script":"return document.title"}  → {"ok":true,"value":…}
//   {"op":"window"} {"op":"maximize"} {"op":"unmaximize"} {"op":"resize","width":…,"height":…}
//   {"op":"loads"} {"op":"dialog"} {"op":"close-dialog"} {"op":"close"}

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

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
  void started(const MainWindow& main) override;
  // Records every finished load of the main web view.
  void main_window_created(const MainWindow& main) override;

 private:
  struct Connection;
  explicit TestControl(std::string socket_path) : socket_path_(std::move(socket_path)) {}
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void read_next(const std::shared_ptr<Connection>& connection);
  void handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request);
  static void reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer);

  std::string socket_path_;
  GSocketService* service_ = nullptr;
  const MainWindow* main_ = nullptr;
  nlohmann::json loads_ = nlohmann::json::array();
};

}  // namespace ombrel::linux_shell

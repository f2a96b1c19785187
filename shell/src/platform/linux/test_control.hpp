#pragma once
// A control socket for the integration tests and the start-up benchmark,
// present only when the environment variable OMBREL_TEST_CONTROL names a
// Unix socket path (the tests create it in a private temporary folder).
// One JSON request a line, one JSON answer a line:
//   {"op":"eval","script":"return document.title"}  → {"ok":true,"value":…}
//   {"op":"window"} {"op":"maximize"} {"op":"unmaximize"} {"op":"resize","width":…,"height":…}
//   {"op":"loads"} {"op":"dialog"} {"op":"close-dialog"} {"op":"close"}

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/linux/main_window.hpp"

namespace ombrel::linux_shell {

class TestControl {
 public:
  // Starts listening when OMBREL_TEST_CONTROL is set; nothing otherwise.
  static std::unique_ptr<TestControl> from_environment(const MainWindow& main);
  ~TestControl();

  // Called for every finished load of the main web view.
  void note_load_finished(const char* uri);

 private:
  struct Connection;
  TestControl(GSocketService* service, const MainWindow& main);
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void read_next(const std::shared_ptr<Connection>& connection);
  void handle(const std::shared_ptr<Connection>& connection, const nlohmann::json& request);
  static void reply(const std::shared_ptr<Connection>& connection, const nlohmann::json& answer);

  GSocketService* service_;
  const MainWindow& main_;
  nlohmann::json loads_ = nlohmann::json::array();
};

}  // namespace ombrel::linux_shell

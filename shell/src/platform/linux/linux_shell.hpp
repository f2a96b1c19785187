#pragma once
// The Linux platform of the shell: GTK 3 and WebKitGTK 4.1. Start-up steps
// (StartupPlatform) and what the command sets ask of the window (ShellHost).

#include <memory>
#include <optional>
#include <string>

#include "app/event_bus.hpp"
#include "app/invoke_router.hpp"
#include "app/shell_host.hpp"
#include "app/startup.hpp"
#include "platform/linux/icon_source.hpp"
#include "platform/linux/invoke_transport.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/shell_extension.hpp"
#include "platform/linux/single_instance.hpp"
#include "platform/linux/storage_watch.hpp"

namespace ombrel::linux_shell {

class LinuxShell final : public app::StartupPlatform, public app::ShellHost {
 public:
  // `extension` (optional) is told when the shell starts and when the main
  // window opens or closes.
  LinuxShell(int argc, char** argv, app::AppCommandHandler app_commands,
             std::string addon_script, std::unique_ptr<ShellExtension> extension = nullptr);
  ~LinuxShell() override;

  // StartupPlatform
  app::InvokeKeyBytes random_key_bytes() override;
  std::optional<std::string> run_on_thread(std::size_t stack_bytes, const char* name,
                                           std::function<void()> work) override;
  const WindowIconSource* icon_source() override { return &icon_source_; }
  std::optional<std::string> build(AppContext context, std::string invoke_key) override;
  // A launch on a data folder whose window a running process shows brings
  // that window to the front and ends here (exit code 0).
  void run(std::function<void()> setup) override;
  std::optional<std::string> setup_main_window() override;

  // ShellHost
  app::WindowState window_state() override;
  std::vector<app::MonitorInfo> monitors() override;
  std::optional<app::PhysicalPosition> cursor_position() override;
  void toggle_maximize() override;
  std::optional<std::string> known_folder(std::string_view name) override;
  std::optional<std::string> open_url(const std::string& url) override;
  std::optional<std::string> reveal_item(const std::string& path) override;
  void run_in_page(std::string_view webview_label, const std::string& script) override;

 private:
  void open_main_window();
  // Restored, raised and focused; `startup_id` is the launch's that asked.
  void present_main_window(const std::string& startup_id);
  void let_helpers_end();
  static gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer self);
  // Signals that end the program close the window like its close button.
  static gboolean on_end_signal(gpointer self);
  void close_main_window();
  const MainWindow* open_window() const { return main_ ? &*main_ : nullptr; }
  int argc_;
  char** argv_;
  app::AppCommandHandler app_commands_;
  std::string addon_script_;
  BundleIconSource icon_source_;
  std::optional<AppContext> context_;
  std::string invoke_key_;
  bool runtime_available_ = false;
  std::unique_ptr<app::EventBus> events_;
  std::unique_ptr<app::InvokeRouter> router_;
  std::unique_ptr<InvokeTransport> transport_;
  std::string data_folder_;
  std::unique_ptr<SingleInstance> instance_;
  // Until when the set-up step waits for a closing process to let go of the
  // data folder (0: not at all).
  gint64 folder_wait_until_ = 0;
  WebKitWebContext* web_context_ = nullptr;
  std::optional<MainWindow> main_;  // until its close begins
  std::unique_ptr<ShellExtension> extension_;
  std::unique_ptr<StorageWatch> storage_watch_;  // while a main window is open
};

}  // namespace ombrel::linux_shell

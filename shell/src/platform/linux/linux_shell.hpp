#pragma once
// The Linux platform of the shell: GTK 3 and WebKitGTK 4.1. Start-up steps
// (StartupPlatform) and what the command sets ask of the window (ShellHost).

#include <list>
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
  // `extension` (optional) is told when the shell starts and when a main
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
  // A launch whose window a running process on the same data folder takes
  // over ends here at once (exit code 0).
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
  // Opens one more main window (each launch's own), sharing the web context.
  void open_main_window();
  void let_helpers_end();
  static gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer self);
  void close_main_window(GtkWidget* window);
  // The window whose page made the call being served, else the first one.
  const MainWindow* active_window() const;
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
  bool setup_done_ = false;
  int waiting_launches_ = 0;  // handed over before the set-up step ran
  WebKitWebContext* web_context_ = nullptr;
  std::list<MainWindow> windows_;  // open main windows, oldest first
  std::unique_ptr<ShellExtension> extension_;
  std::unique_ptr<StorageWatch> storage_watch_;  // while a main window is open
};

}  // namespace ombrel::linux_shell

#include "platform/linux/linux_shell.hpp"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "app/bridge_script.hpp"
#include "app/builtin_sets.hpp"
#include "app/fatal.hpp"
#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/known_folders.hpp"
#include "platform/linux/link_opener.hpp"
#include "platform/linux/main_thread.hpp"
#include "platform/linux/runtime_missing.hpp"
#include "platform/linux/window_queries.hpp"

namespace ombrel::linux_shell {
namespace {

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

LinuxShell::LinuxShell(int argc, char** argv, app::AppCommandHandler app_commands,
                       std::string addon_script, std::unique_ptr<ShellExtension> extension)
    : argc_(argc),
      argv_(argv),
      app_commands_(std::move(app_commands)),
      addon_script_(std::move(addon_script)),
      icon_source_(embedded_asset_bundle()),
      extension_(std::move(extension)) {}

LinuxShell::~LinuxShell() = default;

app::InvokeKeyBytes LinuxShell::random_key_bytes() {
  app::InvokeKeyBytes bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      app::fatal_stop("failed to draw the invoke key: " + os_error_text(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return bytes;
}

std::optional<std::string> LinuxShell::run_on_thread(std::size_t stack_bytes, const char* name,
                                                     std::function<void()> work) {
  struct Job {
    std::function<void()> work;
    const char* name;
  } job{std::move(work), name};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  if (rc == 0) {
    rc = pthread_create(
        &thread, &attr,
        [](void* data) -> void* {
          auto* j = static_cast<Job*>(data);
          pthread_setname_np(pthread_self(), j->name);
          j->work();
          return nullptr;
        },
        &job);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) return os_error_text(rc);
  pthread_join(thread, nullptr);
  return std::nullopt;
}

std::optional<std::string> LinuxShell::build(AppContext context, std::string invoke_key) {
  if (!gtk_init_check(&argc_, &argv_)) {
    const char* display = g_getenv("DISPLAY");
    return std::string("failed to initialize GTK: cannot open display ") +
           (display ? display : "(DISPLAY is not set)");
  }
  context_.emplace(std::move(context));
  invoke_key_ = std::move(invoke_key);
  runtime_available_ = web_view_runtime_available();

  events_ = std::make_unique<app::EventBus>(*this);
  router_ = std::make_unique<app::InvokeRouter>(
      invoke_key_, std::string(kAppOrigin), context_->permissions,
      app::make_builtin_sets({*this, *context_, *events_, OMBREL_SHELL_VERSION}), app_commands_);
  transport_ = std::make_unique<InvokeTransport>(*router_);
  if (extension_) extension_->started(main_);
  return std::nullopt;
}

void LinuxShell::run(std::function<void()> setup) {
  post_to_main_thread(std::move(setup));  // runs once the loop is going
  gtk_main();
  let_storage_settle();
}

void LinuxShell::let_storage_settle() {
  // The window is gone, but WebKit's storage process writes the page's last
  // local-storage changes on its own schedule and stops when this process
  // ends. Keep the loop turning for a moment so those writes reach the disk.
  constexpr gint64 kGraceMicroseconds = 1'500'000;
  const gint64 until = g_get_monotonic_time() + kGraceMicroseconds;
  GMainContext* context = g_main_context_default();
  while (g_get_monotonic_time() < until) {
    if (!g_main_context_iteration(context, FALSE)) g_usleep(10'000);
  }
}

std::optional<std::string> LinuxShell::setup_main_window() {
  if (!runtime_available_) {
    runtime_missing_dialog();
    return std::string(app::kRuntimeMissingError);
  }
  MainWindowSpec spec;
  spec.title = context_->package.name;
  spec.window = context_->config.main_window;
  spec.data_folder = app_data_folder(context_->config.identifier);
  spec.bridge_script = app::render_bridge_script(invoke_key_);
  spec.addon_script = addon_script_;
  spec.bundle = &context_->assets;
  spec.transport = transport_.get();
  spec.icon = context_->default_window_icon ? &*context_->default_window_icon : nullptr;
  main_ = create_main_window(spec);
  if (extension_) extension_->main_window_created(main_);
  return std::nullopt;
}

app::WindowState LinuxShell::window_state() {
  return query_window_state(main_.window, GTK_WIDGET(main_.view));
}

std::vector<app::MonitorInfo> LinuxShell::monitors() { return query_monitors(main_.window); }

std::optional<app::PhysicalPosition> LinuxShell::cursor_position() {
  return query_cursor_position(main_.window);
}

void LinuxShell::toggle_maximize() {
  if (!main_.window) return;
  if (gtk_window_is_maximized(main_.window)) {
    gtk_window_unmaximize(main_.window);
  } else {
    gtk_window_maximize(main_.window);
  }
}

std::optional<std::string> LinuxShell::known_folder(std::string_view name) {
  return linux_shell::known_folder(name, context_->config.identifier);
}

std::optional<std::string> LinuxShell::open_url(const std::string& url) {
  return open_with_default_handler(url);
}

std::optional<std::string> LinuxShell::reveal_item(const std::string& path) {
  return reveal_in_file_manager(path);
}

void LinuxShell::run_in_page(std::string_view webview_label, const std::string& script) {
  if (webview_label != "main" || !main_.view) return;
  webkit_web_view_evaluate_javascript(main_.view, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace ombrel::linux_shell

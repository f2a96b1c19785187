#include "platform/linux/linux_shell.hpp"

#include <glib-unix.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "app/bridge_script.hpp"
#include "app/builtin_sets.hpp"
#include "app/fatal.hpp"
#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/data_folder.hpp"
#include "platform/linux/error_dialog.hpp"
#include "platform/linux/known_folders.hpp"
#include "platform/linux/link_opener.hpp"
#include "platform/linux/main_thread.hpp"
#include "platform/linux/runtime_missing.hpp"
#include "platform/linux/storage_watch.hpp"
#include "platform/linux/window_close.hpp"
#include "platform/linux/window_present.hpp"
#include "platform/linux/window_queries.hpp"

namespace ombrel::linux_shell {
namespace {

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

constexpr gint64 kHelperEndBoundMicroseconds = 10'000'000;
// How long a launch waits for a process that is closing the data folder's
// window to let go of the folder.
constexpr gint64 kFolderWaitMicroseconds = 30'000'000;

// Whether WebKit's helper processes (web, network) are still children of
// this process (ended ones not yet reaped too). Other children, such as a
// browser that a link opened, are not waited for.
bool has_web_helpers() {
  g_autoptr(GDir) tasks = g_dir_open("/proc/self/task", 0, nullptr);
  if (!tasks) return false;
  bool found = false;
  while (const char* task = g_dir_read_name(tasks)) {
    g_autofree gchar* path = g_strdup_printf("/proc/self/task/%s/children", task);
    g_autofree gchar* children = nullptr;
    if (g_file_get_contents(path, &children, nullptr, nullptr) && children) {
      g_auto(GStrv) pids = g_strsplit_set(children, " \n", -1);
      for (gchar** pid = pids; *pid && !found; ++pid) {
        if (!**pid) continue;
        g_autofree gchar* comm_path = g_strdup_printf("/proc/%s/comm", *pid);
        g_autofree gchar* comm = nullptr;
        if (g_file_get_contents(comm_path, &comm, nullptr, nullptr)) {
          found = g_str_has_prefix(comm, "WebKit");
        }
      }
    }
    if (found) break;
  }
  return found;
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
  runtime_available_ =
      web_view_runtime_available(extension_ ? extension_->web_process_folder() : std::string());
  data_folder_ = canonical_folder(app_data_folder(context_->config.identifier));

  events_ = std::make_unique<app::EventBus>(*this);
  router_ = std::make_unique<app::InvokeRouter>(
      invoke_key_, std::string(kAppOrigin), context_->permissions,
      app::make_builtin_sets({*this, *context_, *events_, OMBREL_SHELL_VERSION}), app_commands_);
  transport_ = std::make_unique<InvokeTransport>(*router_);
  if (extension_) extension_->started();
  return std::nullopt;
}

void LinuxShell::run(std::function<void()> setup) {
  instance_ = std::make_unique<SingleInstance>(
      context_->config.identifier, data_folder_,
      [this](const std::string& startup_id) { present_main_window(startup_id); });
  const gint64 until = g_get_monotonic_time() + kFolderWaitMicroseconds;
  switch (instance_->claim(launch_startup_id(), until)) {
    case SingleInstance::Claim::presented:
      return;
    case SingleInstance::Claim::owned:
      folder_wait_until_ = until;
      break;
    case SingleInstance::Claim::no_bus:
    case SingleInstance::Claim::timed_out:
      break;
  }
  post_to_main_thread(std::move(setup));  // runs once the loop is going
  gtk_main();
  let_helpers_end();
}

void LinuxShell::let_helpers_end() {
  // Every window is gone. Letting go of the web context lets WebKit's
  // helper processes end; the storage process writes the page's last
  // local-storage changes to disk before it does. Wait for them (bounded),
  // so that a launch right after this one finds everything on disk.
  if (web_context_) g_object_unref(web_context_);
  web_context_ = nullptr;
  const gint64 until = g_get_monotonic_time() + kHelperEndBoundMicroseconds;
  while (has_web_helpers() && g_get_monotonic_time() < until) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5'000);
  }
}

std::optional<std::string> LinuxShell::setup_main_window() {
  if (!runtime_available_) {
    runtime_missing_dialog(extension_ ? extension_->web_process_folder() : std::string());
    return std::string(app::kRuntimeMissingError);
  }
  // Before anything can be entered: a page whose storage cannot be kept, or
  // that another process keeps a copy of, would lose what the user enters.
  DataFolderClaim claim = claim_data_folder(data_folder_);
  using Outcome = DataFolderClaim::Outcome;
  if (claim.outcome == Outcome::in_use && folder_wait_until_) {
    // This launch owns the folder's name: the process that holds the folder
    // is closing its window and lets go when it ends.
    serve_main_loop_until(
        [&] {
          claim = claim_data_folder(data_folder_);
          return claim.outcome != Outcome::in_use;
        },
        folder_wait_until_);
  }
  if (claim.outcome != Outcome::held) {
    return refuse_data_folder(data_folder_, claim, context_->package.name);
  }
  web_context_ =
      create_web_context(data_folder_, context_->assets, *transport_, context_->package.name);
  open_main_window();
  return std::nullopt;
}

void LinuxShell::open_main_window() {
  MainWindowOptions options;
  options.title = context_->package.name;
  options.window = context_->config.main_window;
  options.context = web_context_;
  options.bridge_script = app::render_bridge_script(invoke_key_);
  options.addon_script = addon_script_;
  options.transport = transport_.get();
  options.icon = context_->default_window_icon ? &*context_->default_window_icon : nullptr;
  main_ = create_main_window(options);
  g_signal_connect(main_->window, "delete-event", G_CALLBACK(&LinuxShell::on_delete), this);
  // Until now these signals end the process at once: there is nothing to keep.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, &LinuxShell::on_end_signal, this);
  if (extension_) extension_->main_window_created(*main_);
  instance_->window_shown();
  storage_watch_ = std::make_unique<StorageWatch>(data_folder_, [this] {
    show_error_dialog(main_ ? main_->window : nullptr, context_->package.name, kStorageTroubleText);
  });
}

void LinuxShell::present_main_window(const std::string& startup_id) {
  if (main_) present_window(main_->window, startup_id);
}

gboolean LinuxShell::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<LinuxShell*>(self)->close_main_window();
  return TRUE;  // destroyed once the page's storage is safe
}

gboolean LinuxShell::on_end_signal(gpointer self) {
  static_cast<LinuxShell*>(self)->close_main_window();
  return G_SOURCE_CONTINUE;  // a repeated signal leaves the close running
}

void LinuxShell::close_main_window() {
  if (!main_) return;  // already closing
  const MainWindow main = *main_;
  main_.reset();
  storage_watch_.reset();
  // From now on a later launch waits for the folder instead of being shown
  // a window that is about to go.
  instance_->release();
  if (extension_) extension_->main_window_closing(main);
  transport_->set_main_view(nullptr);
  // The window's close ends the loop and with it the process.
  close_keeping_storage(main, [] { gtk_main_quit(); });
}

app::WindowState LinuxShell::window_state() {
  const MainWindow* main = open_window();
  if (!main) return query_window_state(nullptr, nullptr);
  return query_window_state(main->window, GTK_WIDGET(main->view));
}

std::vector<app::MonitorInfo> LinuxShell::monitors() {
  const MainWindow* main = open_window();
  return query_monitors(main ? main->window : nullptr);
}

std::optional<app::PhysicalPosition> LinuxShell::cursor_position() {
  const MainWindow* main = open_window();
  return query_cursor_position(main ? main->window : nullptr);
}

void LinuxShell::toggle_maximize() {
  const MainWindow* main = open_window();
  if (!main) return;
  if (gtk_window_is_maximized(main->window)) {
    gtk_window_unmaximize(main->window);
  } else {
    gtk_window_maximize(main->window);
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
  if (webview_label != "main" || !main_) return;
  webkit_web_view_evaluate_javascript(main_->view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace ombrel::linux_shell

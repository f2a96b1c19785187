#include "shell_harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

extern char** environ;

namespace ombrel::shell_test {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> current_env(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Nothing of the caller's session may leak into the test's.
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY",
                           "XDG_DATA_DIRS_OVERRIDE", "XDG_CURRENT_DESKTOP", "OMBREL_TEST_CONTROL",
                           "OMBREL_TEST_PORTAL_ROOTS", "OMBREL_TEST_PORTAL_CONNECT_TO",
                           "OMBREL_WEBKIT_EXEC_PATH"}) {
    merged.erase(name);
  }
  for (const auto& [k, v] : overrides) merged[k] = v;
  std::vector<std::string> env;
  for (const auto& [k, v] : merged) env.push_back(k + "=" + v);
  return env;
}

}  // namespace

pid_t start_process(const std::vector<std::string>& argv,
                    const std::map<std::string, std::string>& env_overrides, int stdout_fd,
                    int stderr_fd) {
  const std::vector<std::string> env = current_env(env_overrides);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  if (stderr_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: ended as a whole
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

std::optional<ProcessEnd> wait_process(pid_t pid, std::chrono::milliseconds timeout) {
  int status = 0;
  rusage usage{};
  const bool ended =
      wait_until([&] { return wait4(pid, &status, WNOHANG, &usage) == pid; }, timeout);
  if (!ended) return std::nullopt;
  ProcessEnd end;
  end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  end.peak_rss_kb = usage.ru_maxrss;
  return end;
}

void stop_process_group(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  if (!wait_process(pid, 5s)) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  kill(-pid, SIGKILL);  // what the group's leader left behind
}

bool wait_until(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (check()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return check();
}

std::string read_line(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd pfd{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return line;
    char c;
    if (read(fd, &c, 1) != 1 || c == '\n') return line;
    line += c;
  }
}

std::string shell_executable() { return OMBREL_SHELL_EXECUTABLE; }
std::string shipped_executable() { return OMBREL_SHIPPED_EXECUTABLE; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "ombrel-shell-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::sub(const std::string& rel) const {
  const fs::path p = fs::path(path_) / rel;
  fs::create_directories(p.parent_path());
  return p.string();
}

namespace {

// Starts `argv` in a process group of its own with the write end of a pipe
// as descriptor 3; the first line it writes there.
std::string spawn_reporting(const std::vector<const char*>& argv, pid_t& pid, const char* what) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error(std::string("cannot start ") + what);
  }
  const std::string line = read_line(fds[0], 20s);
  close(fds[0]);
  if (line.empty()) throw std::runtime_error(std::string(what) + " did not report itself");
  return line;
}

}  // namespace

SessionBus::SessionBus() {
  const std::string listen = "--address=unix:path=" + dir_.path() + "/bus";
  address_ = spawn_reporting(
      {"dbus-daemon", "--session", "--nofork", "--nosyslog", listen.c_str(), "--print-address=3"},
      daemon_, "dbus-daemon");
}

SessionBus::~SessionBus() { stop_process_group(daemon_); }

Display::Display(bool window_manager) {
  // Xvfb writes the display number it picked to descriptor 3.
  const std::string number = spawn_reporting({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24",
                                              "-nolisten", "tcp", "-noreset"},
                                             xvfb_, "Xvfb");
  name_ = ":" + number;
  if (!window_manager) return;

  const TempDir marker_dir;
  const std::string marker = marker_dir.path() + "/wm-ready";
  const int devnull = open("/dev/null", O_WRONLY);
  wm_ = start_process({"openbox", "--sm-disable", "--startup", "touch " + marker},
                      {{"DISPLAY", name_}, {"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}, devnull, devnull);
  close(devnull);
  if (!wait_until([&] { return fs::exists(marker); }, 20s)) {
    throw std::runtime_error("the window manager did not start");
  }
}

Display::~Display() {
  stop_process_group(wm_);
  stop_process_group(xvfb_);
}

UserFolders::UserFolders(const TempDir& root)
    : home(root.path() + "/home"),
      data(home + "/.local/share"),
      config(home + "/.config"),
      cache(home + "/.cache"),
      runtime(root.path() + "/run"),
      downloads(home + "/Downloads") {
  for (const auto& dir : {data, config, cache, downloads}) fs::create_directories(dir);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  write_file(config + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
}

RecordingOpener::RecordingOpener(const UserFolders& user) : record_(user.runtime + "/opened.txt") {
  const std::string script = user.runtime + "/record-url";
  write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_ + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  write_file(user.data + "/applications/ombrel-test-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
                 "x-scheme-handler/mailto;x-scheme-handler/tel;\nNoDisplay=true\n");
  std::string defaults = "[Default Applications]\n";
  for (const char* scheme : {"http", "https", "mailto", "tel"}) {
    defaults += std::string("x-scheme-handler/") + scheme + "=ombrel-test-recorder.desktop\n";
  }
  write_file(user.config + "/mimeapps.list", defaults);
}

std::vector<std::string> RecordingOpener::opened() const {
  const std::string text = read_file(record_);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

bool RecordingOpener::wait_opened(std::size_t count) const {
  return wait_until([&] { return opened().size() >= count; });
}

StartedProgram start_and_read_line(const std::vector<std::string>& argv, const Display& display,
                                   const std::string& home) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = start_process(argv,
                                  {{"DISPLAY", display.name()},
                                   {"DBUS_SESSION_BUS_ADDRESS", display.bus_address()},
                                   {"HOME", home},
                                   {"XDG_DATA_HOME", home + "/.local/share"},
                                   {"XDG_CACHE_HOME", home + "/.cache"}, {"NO_AT_BRIDGE", "1"}},
                                  out[1]);
  close(out[1]);
  std::string line = read_line(out[0], 60s);
  close(out[0]);
  return {pid, std::move(line)};
}

std::map<std::string, std::string> user_env(const Display& display, const UserFolders& user) {
  return {{"DISPLAY", display.name()},
          {"DBUS_SESSION_BUS_ADDRESS", display.bus_address()},
          {"HOME", user.home},
          {"XDG_DATA_HOME", user.data},
          {"XDG_CONFIG_HOME", user.config},
          {"XDG_CACHE_HOME", user.cache},
          {"XDG_RUNTIME_DIR", user.runtime},
          {"NO_AT_BRIDGE", "1"}};
}

ShellProcess::ShellProcess(const Display& display, const UserFolders& user,
                           std::map<std::string, std::string> extra_env) {
  // Each launch in the same folders has a socket and an error output of its own.
  static int launches = 0;
  const std::string n = std::to_string(launches++);
  socket_path_ = user.runtime + "/control-" + n + ".sock";
  stderr_path_ = user.runtime + "/stderr-" + n + ".txt";
  std::map<std::string, std::string> env = user_env(display, user);
  env["OMBREL_TEST_CONTROL"] = socket_path_;
  env["GIO_USE_VFS"] = "local";
  for (auto& [k, v] : extra_env) env[k] = v;
  const int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_ = start_process({shell_executable()}, env, -1, err);
  close(err);
  connect(30s);
}

ShellProcess::ShellProcess(ShellProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      socket_(std::exchange(other.socket_, -1)),
      buffer_(std::move(other.buffer_)),
      socket_path_(std::move(other.socket_path_)),
      stderr_path_(std::move(other.stderr_path_)),
      exited_(std::exchange(other.exited_, true)),
      connected_(std::exchange(other.connected_, false)),
      exit_code_(other.exit_code_),
      peak_rss_kb_(other.peak_rss_kb_) {}

ShellProcess::~ShellProcess() {
  if (socket_ >= 0) close(socket_);
  if (!exited_) stop_process_group(pid_);
}

void ShellProcess::connect(std::chrono::seconds timeout) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path_.c_str());
  const bool ok = wait_until(
      [&] {
        if (!running()) return true;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
          socket_ = fd;
          return true;
        }
        close(fd);
        return false;
      },
      timeout);
  if (!ok || (socket_ < 0 && !exited_)) {
    throw std::runtime_error("no control socket; error output:\n" + error_output());
  }
  connected_ = socket_ >= 0;
}

bool ShellProcess::running() {
  if (exited_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exited_ = true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  kill(-pid_, SIGKILL);  // nothing of its group may linger
  return false;
}

Json ShellProcess::request(const Json& message, std::chrono::seconds timeout) {
  if (!connected_) throw std::runtime_error("the launch offered no control socket");
  const std::string line = message.dump() + "\n";
  if (send(socket_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("control socket closed");
  }
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
      const std::string answer = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return Json::parse(answer);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("no answer to " + message.dump());
    pollfd pfd{socket_, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[65536];
    const ssize_t n = recv(socket_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("control socket closed; error output:\n" + error_output());
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

Json ShellProcess::eval(const std::string& body) {
  const Json answer = request({{"op", "eval"}, {"script", body}});
  if (!answer.value("ok", false)) throw std::runtime_error("script failed: " + answer.dump());
  return answer["value"];
}

void ShellProcess::wait_for_deadline_page() {
  const bool loaded = wait_until(
      [&] {
        const Json loads = request({{"op", "loads"}})["loads"];
        if (!loads.is_array()) return false;
        for (const Json& load : loads) {
          if (load["uri"] == "ombrel://localhost/ombrel-deadlines/index.html") return true;
        }
        return false;
      },
      60s);
  if (!loaded) throw std::runtime_error("the deadline page did not load");
}

int ShellProcess::wait_exit(std::chrono::seconds timeout) {
  if (exited_ || !running()) return exit_code_;
  const auto end = wait_process(pid_, timeout);
  if (!end) stop_process_group(pid_);
  exited_ = true;
  // The web processes belong to the shell's group; none may linger.
  kill(-pid_, SIGKILL);
  if (end) peak_rss_kb_ = end->peak_rss_kb;
  return exit_code_ = end ? end->exit_code : -1;
}

std::string ShellProcess::error_output() const { return read_file(stderr_path_); }

LoopbackServer::LoopbackServer(std::string page) : page_(std::move(page)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (pipe(stop_pipe_) != 0) throw std::runtime_error("pipe failed");
  thread_ = std::thread([this] {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      char request[4096];
      pollfd cfd{client, POLLIN, 0};
      if (poll(&cfd, 1, 5000) > 0) (void)!recv(client, request, sizeof request, 0);
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                 "Content-Length: " + std::to_string(page_.size()) +
                                 "\r\nConnection: close\r\n\r\n" + page_;
      (void)!send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  });
}

LoopbackServer::~LoopbackServer() {
  (void)!write(stop_pipe_[1], "x", 1);
  thread_.join();
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
  close(listener_);
}

std::string LoopbackServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string click_link(const std::string& href, const std::string& target) {
  return "const a = document.createElement('a'); a.href = " + Json(href).dump() + ";" +
         (target.empty() ? "" : "a.target = " + Json(target).dump() + ";") +
         "a.textContent = 'x'; document.body.appendChild(a); a.click(); a.remove(); return null";
}

}  // namespace ombrel::shell_test

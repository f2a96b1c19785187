#pragma once
// Runs the program's test build (ombrel-ruduziraz-testable) for integration
// tests: a private X server (Xvfb) with a window manager (openbox), temporary
// HOME and XDG folders, and the test build's control socket to drive the page
// by evaluating scripts.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace ombrel::shell_test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string sub(const std::string& rel) const;  // creates the folders of `rel`'s parent
 private:
  std::string path_;
};

// Starts a program in a process group of its own, with the caller's
// environment less the session's display and bus, plus `env`.
pid_t start_process(const std::vector<std::string>& argv,
                    const std::map<std::string, std::string>& env, int stdout_fd = -1,
                    int stderr_fd = -1);
struct ProcessEnd {
  int exit_code = -1;     // 128 + signal when a signal ended it
  long peak_rss_kb = 0;   // the process's own peak resident memory
};
// Waits for `pid` to end; nothing when it still runs after `timeout`.
std::optional<ProcessEnd> wait_process(pid_t pid, std::chrono::milliseconds timeout);
// Ends the process group of `pid` (TERM, then KILL) and reaps `pid`.
void stop_process_group(pid_t pid);

// Reads one line (without its "\n") from `fd`; what came when it closes
// or `timeout` passes.
std::string read_line(int fd, std::chrono::milliseconds timeout);

// A private D-Bus session bus. The services it starts (the accessibility
// bus among them) belong to its process group and end with it.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  pid_t daemon_ = -1;
  std::string address_;
};

// A private X display, with a window manager unless told otherwise, and a
// session bus of its own: programs started on it find each other there, and
// nothing they start outlives the display.
class Display {
 public:
  explicit Display(bool window_manager = true);
  ~Display();
  const std::string& name() const { return name_; }
  const std::string& bus_address() const { return bus_.address(); }

 private:
  SessionBus bus_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string name_;
};

// The user's folders of one test: HOME and the XDG folders inside `root`.
struct UserFolders {
  explicit UserFolders(const TempDir& root);
  std::string home, data, config, cache, runtime, downloads;
};

// Starts `argv` on `display` and its session bus with `home` as its home
// (and no accessibility bus) and reads the first line it prints; the line is empty when none came
// within a minute. The caller stops the process.
struct StartedProgram {
  pid_t pid;
  std::string first_line;
};
StartedProgram start_and_read_line(const std::vector<std::string>& argv, const Display& display,
                                   const std::string& home);

// The environment of a program started on `display` as the user of `user`:
// its display and session bus, its home and XDG folders, no accessibility bus.
std::map<std::string, std::string> user_env(const Display& display, const UserFolders& user);

// A recording handler registered as the user's default for http, https,
// mailto and tel (XDG desktop entry + mimeapps.list): every URL that the
// shell opens through GIO is noted. Registered before the shell launches.
class RecordingOpener {
 public:
  explicit RecordingOpener(const UserFolders& user);
  // The URLs opened so far, in order.
  std::vector<std::string> opened() const;
  // Waits until at least `count` URLs were opened.
  bool wait_opened(std::size_t count) const;

 private:
  std::string record_;
};

class ShellProcess {
 public:
  // Launches the test build. A launch that finds the data folder's window
  // in a running process ends (wait_exit() gives its exit code).
  ShellProcess(const Display& display, const UserFolders& user,
               std::map<std::string, std::string> extra_env = {});
  ~ShellProcess();
  ShellProcess(ShellProcess&& other) noexcept;
  ShellProcess& operator=(ShellProcess&&) = delete;

  // One control request; fails the test (throws) on timeout.
  Json request(const Json& message, std::chrono::seconds timeout = 30s);
  // Runs the body of an async function in the main window's page; its result.
  Json eval(const std::string& body);
  // Waits until the deadline page has finished loading in the main window.
  void wait_for_deadline_page();
  // Whether the process still runs (reaps it when it has ended).
  bool running();

  // Waits for the process to end; its exit code (-1: still running → killed).
  int wait_exit(std::chrono::seconds timeout = 20s);
  std::string error_output() const;
  long peak_rss_kb() const { return peak_rss_kb_; }
  pid_t pid() const { return pid_; }

 private:
  void connect(std::chrono::seconds timeout);
  pid_t pid_ = -1;
  int socket_ = -1;
  std::string buffer_;
  std::string socket_path_;
  std::string stderr_path_;
  bool exited_ = false;
  bool connected_ = false;
  int exit_code_ = -1;
  long peak_rss_kb_ = 0;
};

// Polls `check` until it is true or `timeout` passes.
bool wait_until(const std::function<bool()>& check, std::chrono::milliseconds timeout = 40s);

// The path of the executable under test, and of the shipped program.
std::string shell_executable();
std::string shipped_executable();
std::string read_file(const std::string& path);

// A script that clicks a new link in the page (no target when `target` is empty).
std::string click_link(const std::string& href, const std::string& target = "");
void write_file(const std::string& path, const std::string& text);

// A loopback HTTP server answering every GET with `page`.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string page);
  ~LoopbackServer();
  std::string url() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  int stop_pipe_[2] = {-1, -1};
  std::string page_;
  std::thread thread_;
};

}  // namespace ombrel::shell_test

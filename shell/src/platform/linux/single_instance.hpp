#pragma once
// One window per data folder. On a session bus the process that shows the
// folder's window owns a name on the bus made of the application identifier
// and the folder's canonical path, and answers one method, "Present", which
// brings that window to the front and never opens another. A later launch on
// the folder finds the name owned, has the owner present its window and ends.
// Once the window's close has begun, its process gives the name up and
// answers "Present" with false: a launch then waits (bounded) until it owns
// the name itself. Without a session bus the data folder's lock alone keeps a
// second process off the folder.

#include <gio/gio.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::linux_shell {

class SingleInstance {
 public:
  enum class Claim {
    owned,      // this launch owns the folder's name: it shows the window
    presented,  // the running window was brought to the front: this launch is done
    no_bus,     // no session bus: this launch runs on its own
    timed_out,  // the name stayed with a process that never presented its window
  };

  // `present` brings the window to the front; it gets the launch's
  // startup-notification id (may be empty).
  SingleInstance(std::string_view identifier, const std::string& canonical_folder,
                 std::function<void(const std::string& startup_id)> present);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Owns the folder's name, or has its owner present the window; while the
  // owner is closing, waits for the name (serving the main loop) until
  // `until` (monotonic microseconds).
  Claim claim(const std::string& startup_id, gint64 until);
  // The window exists: calls that waited for it are answered now.
  void window_shown();
  // The window's close has begun: the name is given up, and every call
  // answered with false.
  void release();

 private:
  enum class State { starting, shown, closing };
  bool own_name();
  bool ask_owner_to_present(const std::string& startup_id, gint64 until);
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);

  std::string name_;
  std::string path_;
  std::string interface_;
  std::function<void(const std::string&)> present_;
  GDBusConnection* bus_ = nullptr;
  guint registration_ = 0;
  bool owner_ = false;
  State state_ = State::starting;
  std::vector<GDBusMethodInvocation*> waiting_;  // calls made before the window was shown
};

}  // namespace ombrel::linux_shell

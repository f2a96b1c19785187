#pragma once
// One process per data folder on a session bus: the first launch owns a
// name on the bus made of the application identifier and its data folder;
// a later launch on the same folder asks that process to open a new main
// window and ends. Without a session bus every launch runs on its own (the
// data folder's lock then keeps a second one from using the same storage).

#include <gio/gio.h>

#include <functional>
#include <string>
#include <string_view>

namespace ombrel::linux_shell {

class SingleInstance {
 public:
  // `another_launch` runs (on the main thread) when a later launch hands
  // its window over.
  SingleInstance(std::string_view identifier, const std::string& data_folder,
                 std::function<void()> another_launch);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when a running process on the same folder took this launch's
  // window over: this launch is done.
  bool handed_over() const { return handed_over_; }

 private:
  static void on_activate(GApplication*, gpointer self);
  GApplication* app_ = nullptr;
  bool handed_over_ = false;
  std::function<void()> another_launch_;
};

// The bus name of the launches on `data_folder`.
std::string instance_id(std::string_view identifier, const std::string& data_folder);

}  // namespace ombrel::linux_shell

#pragma once
// Watches the folder where the web view keeps the page's local storage while
// a main window is open. The web view keeps the page's writes in memory and
// drops a failing one on disk silently (setItem does not throw), so a full or
// read-only file system would lose every change at the close without a word.

#include <glib.h>

#include <functional>
#include <optional>
#include <string>

#include "app/storage_check.hpp"

namespace ombrel::linux_shell {

// What the user is told: the page's own wording for a failed save.
inline constexpr const char* kStorageTroubleText =
    "Speichern nicht möglich – Änderungen gehen beim Schließen verloren.";

class StorageWatch {
 public:
  // Looks at the storage below `data_folder` now and then about once a
  // second; calls `trouble` on the main thread once per incident.
  StorageWatch(std::string data_folder, std::function<void()> trouble);
  ~StorageWatch();
  StorageWatch(const StorageWatch&) = delete;
  StorageWatch& operator=(const StorageWatch&) = delete;

 private:
  static gboolean on_tick(gpointer self);
  void look();

  std::string data_folder_;
  std::function<void()> trouble_;
  app::StorageAlarm alarm_;
  std::optional<bool> probe_ok_;  // the last write probe's result
  unsigned looks_ = 0;
  guint timer_ = 0;
};

}  // namespace ombrel::linux_shell

#pragma once
// Whether the folder that holds the page's local storage can still take the
// page's writes, judged from one look at it; and the alarm that tells the
// user of a failing storage once per incident. The web view itself drops a
// failing write without a word, so these looks are all there is to go by.

#include <cstdint>
#include <optional>

namespace ombrel::app {

// What one look at the storage folder found.
struct StorageLook {
  bool found = false;      // the folder exists and its file system answered
  bool read_only = false;  // its file system is mounted read-only
  bool writable = false;   // this process may create files in it
  // Room left for this process; absent when the file system tells no sizes.
  std::optional<std::uint64_t> free_bytes;
  // Whether a small write there held; absent when none could be made.
  std::optional<bool> probe_ok;
};

// With less room than this a save of the page (its document and the storage
// database's journal for it) may no longer fit.
inline constexpr std::uint64_t kStorageLowBytes = 1024 * 1024;

bool storage_usable(const StorageLook& look);

// Goes off at the first unusable look, then not again until a usable look
// has re-armed it.
class StorageAlarm {
 public:
  bool goes_off(bool usable) {
    const bool off = armed_ && !usable;
    armed_ = usable;
    return off;
  }

 private:
  bool armed_ = true;
};

}  // namespace ombrel::app

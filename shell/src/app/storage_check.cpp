/*
 * A look counts as unusable when the folder is missing, read-only or unwritable, has under
 * kStorageLowBytes free, or failed its probe.
 */
#include "app/storage_check.hpp"

namespace ombrel::app {

bool storage_usable(const StorageLook& look) {
  if (!look.found || look.read_only || !look.writable) return false;
  if (look.free_bytes && *look.free_bytes < kStorageLowBytes) return false;
  return look.probe_ok.value_or(true);
}

}  // namespace ombrel::app

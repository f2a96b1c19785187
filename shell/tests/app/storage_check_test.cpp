// Judging the page's storage folder from one look, and telling of a failing
// storage once per incident.
#include "app/storage_check.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ombrel::app {
namespace {

StorageLook healthy() {
  StorageLook look;
  look.found = true;
  look.writable = true;
  // 50 GiB free, far above kStorageLowBytes, so each case below changes a single field of a look
  // that is otherwise usable.
  look.free_bytes = 50ull << 30;
  return look;
}

TEST(StorageCheck, EachSignOfTroubleMakesTheStorageUnusable) {
  struct Case {
    const char* name;
    void (*change)(StorageLook&);
    bool usable;
  };
  // The free-space limit is inclusive: exactly kStorageLowBytes free is usable, and one byte less
  // is not. A free size that was not told is not held against the storage.
  const Case cases[] = {
      {"healthy", [](StorageLook&) {}, true},
      {"folder gone", [](StorageLook& l) { l.found = false; }, false},
      {"read-only mount", [](StorageLook& l) { l.read_only = true; }, false},
      {"folder not writable", [](StorageLook& l) { l.writable = false; }, false},
      {"no room", [](StorageLook& l) { l.free_bytes = 0; }, false},
      {"just too little room", [](StorageLook& l) { l.free_bytes = kStorageLowBytes - 1; }, false},
      {"just enough room", [](StorageLook& l) { l.free_bytes = kStorageLowBytes; }, true},
      {"sizes not told", [](StorageLook& l) { l.free_bytes.reset(); }, true},
      {"probe held", [](StorageLook& l) { l.probe_ok = true; }, true},
      {"probe failed", [](StorageLook& l) { l.probe_ok = false; }, false},
  };
  for (const Case& c : cases) {
    StorageLook look = healthy();
    c.change(look);
    EXPECT_EQ(storage_usable(look), c.usable) << c.name;
  }
}

TEST(StorageCheck, TheAlarmGoesOffOncePerIncident) {
  StorageAlarm alarm;
  // The alarm fires on each change to unusable and stays quiet while the storage stays bad or
  // fine. Traced through the lists, it fires at looks 2, 7 and 10, each the first bad look after a
  // good one.
  const std::vector<bool> usable{true, false, false, false, true, true, false, false, true, false};
  const std::vector<bool> off{false, true, false, false, false, false, true, false, false, true};
  std::vector<bool> got;
  for (const bool u : usable) got.push_back(alarm.goes_off(u));
  EXPECT_EQ(got, off);
}

TEST(StorageCheck, AStorageFailingFromTheStartIsToldAtOnce) {
  StorageAlarm alarm;
  // With no earlier good look, the first bad one still fires.
  EXPECT_TRUE(alarm.goes_off(false));
  EXPECT_FALSE(alarm.goes_off(false));
}

}  // namespace
}  // namespace ombrel::app

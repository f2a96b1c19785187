/*
 * Decides whether this process may use a data folder. claim_data_folder creates the folder, checks
 * that it can be written and entered, then takes an exclusive non-blocking flock on its
 * instance.lock file. On success the lock file's descriptor stays open, so the lock lasts until
 * the process ends. canonical_folder resolves a path to one spelling, and refuse_data_folder turns
 * a failed claim into a modal German dialog plus an English message for the error output.
 */
#include "platform/linux/data_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/error_dialog.hpp"

namespace ombrel::linux_shell {
namespace {

constexpr const char* kLockName = "instance.lock";

std::string system_reason(int code) { return std::strerror(code); }

}  // namespace

DataFolderClaim claim_data_folder(const std::string& folder) {
  DataFolderClaim claim;
  // This succeeds when the folder already exists; the 0700 mode applies only to folders it
  // creates.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    claim.reason = system_reason(errno);
    return claim;
  }
  // Both write and search permission are needed to create files inside.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    claim.reason = system_reason(errno);
    return claim;
  }
  const std::string lock = folder + "/" + kLockName;
  // Kept open (and locked) until the process ends.
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    claim.reason = system_reason(errno);
    return claim;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // errno is saved before close, which may change it. EWOULDBLOCK means another lock holds the
    // file; any other error makes the folder unusable.
    const int code = errno;
    close(fd);
    if (code == EWOULDBLOCK) {
      claim.outcome = DataFolderClaim::Outcome::in_use;
    } else {
      claim.reason = system_reason(code);
    }
    return claim;
  }
  claim.outcome = DataFolderClaim::Outcome::held;
  return claim;
}

std::string canonical_folder(const std::string& folder) {
  // realpath needs an existing path, so the folder is made first.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return folder;
  g_autofree char* resolved = realpath(folder.c_str(), nullptr);
  return resolved ? resolved : folder;
}

std::string refuse_data_folder(const std::string& folder, const DataFolderClaim& claim,
                               const std::string& product_name) {
  if (claim.outcome == DataFolderClaim::Outcome::in_use) {
    run_error_dialog(product_name,
                     product_name + " ist schon geöffnet und benutzt den Datenordner\n" + folder +
                         "\n\nEin zweites Programm auf demselben Ordner würde die Änderungen des "
                         "ersten überschreiben. Bitte arbeite im offenen Fenster weiter.");
    return "the data folder " + folder + " is in use by another running instance";
  }
  run_error_dialog(product_name, "Der Datenordner kann nicht benutzt werden:\n" + folder + "\n\n" +
                                     claim.reason +
                                     "\n\nOhne ihn ginge alles, was du einträgst, beim Schließen "
                                     "verloren. " + product_name + " wird beendet.");
  return "the data folder " + folder + " cannot be used: " + claim.reason;
}

}  // namespace ombrel::linux_shell

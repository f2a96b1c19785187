#pragma once
// The launch's data folder, where the web view keeps the page's local
// storage: made when missing, checked to be writable, and held by one
// process at a time (a lock on a file in it), so that two processes never
// keep copies of the same storage that overwrite each other.

#include <string>

namespace ombrel::linux_shell {

struct DataFolderClaim {
  enum class Outcome {
    held,      // this process holds the folder until it ends
    in_use,    // another running process holds it
    unusable,  // it cannot be made, written or locked: `reason` says why
  };
  Outcome outcome = Outcome::unusable;
  std::string reason;
};

DataFolderClaim claim_data_folder(const std::string& folder);

// `folder` made when missing and written as its canonical path (no "..",
// no symbolic links), so that every way of writing it names the same
// folder; unchanged when it cannot be made or resolved (the claim then
// says why).
std::string canonical_folder(const std::string& folder);

// Tells the user, in a modal error dialog titled `product_name`, why the
// program cannot go on with `folder`; returns when the dialog is closed.
// The returned text is the same for the error output.
std::string refuse_data_folder(const std::string& folder, const DataFolderClaim& claim,
                               const std::string& product_name);

}  // namespace ombrel::linux_shell

#pragma once
// One command call from a page, as the invoke bridge hands it to a command
// handler, and the one answer that goes back to the page's promise.

#include <functional>
#include <string>

namespace ombrel {

struct InvokeResponse {
  bool ok = false;
  // ok: the JSON text of the resolved value; otherwise the error text itself
  // (plain text, not JSON), which rejects the page's promise.
  std::string body;
};

// Called exactly once; may be called from any thread (the bridge moves the
// answer to the main thread itself).
using InvokeResponder = std::function<void(InvokeResponse)>;

struct InvokeMessage {
  std::string command;        // the full command name, e.g. "vl_fetch"
  std::string payload;        // the arguments as the page sent them
  bool payload_is_json = true;  // false when the page sent raw bytes
  InvokeResponder respond;
};

}  // namespace ombrel

#pragma once
// The application's command handler, called by the invoke bridge for every
// command whose name does not begin with "plugin:".

#include "core/invoke_message.hpp"
#include "portal/fetch_types.hpp"

namespace ombrel {

// True when the command is taken over: "vl_fetch" (exactly, case-sensitive)
// starts as a detached task on the runtime and answers later through the
// message. False for every other name; the message is then left untouched,
// and the bridge answers "Command {} not found".
bool dispatch_command(InvokeMessage&& message);

}  // namespace ombrel

namespace ombrel::portal {

// `dispatch_command` with other exchange options (tests, benchmarks).
bool dispatch_command_using(InvokeMessage&& message, const ExchangeOptions& options);

}  // namespace ombrel::portal

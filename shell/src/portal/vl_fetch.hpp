#pragma once
// The application's own command `vl_fetch`: forwards a page's request to the
// portal and answers with status, headers and the Base64 body.

#include "core/invoke_message.hpp"
#include "portal/fetch_types.hpp"

namespace ombrel::portal {

// Runs as a task on the runtime's workers: reads the arguments, refuses every
// address outside the portal with "nicht erlaubt", and hands the exchange to
// the blocking pool without waiting on the worker. Answers `message` exactly
// once.
void vl_fetch(InvokeMessage message, const ExchangeOptions& options);

}  // namespace ombrel::portal

#pragma once
// One HTTPS exchange with the portal: the request a page asked for, sent with
// libcurl on the calling (blocking) thread, and its final response.

#include "portal/fetch_types.hpp"

namespace ombrel::portal {

// Blocks until the body has been read or the exchange has failed. Each call
// has its own connection; nothing is shared between calls.
FetchOutcome run_fetch_exchange(const FetchRequest& request, const ExchangeOptions& options);

}  // namespace ombrel::portal

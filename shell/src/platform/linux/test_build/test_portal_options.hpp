#pragma once
// The portal exchange of the test build: the integration tests point the
// portal's host at their loopback HTTPS server and trust its test root,
// the same options the portal's own tests hand to `dispatch_command_using`.
//   OMBREL_TEST_PORTAL_ROOTS       a PEM file; its roots replace the built-in ones
//   OMBREL_TEST_PORTAL_CONNECT_TO  "HOST:PORT:CONNECT-HOST:CONNECT-PORT"

#include "app/invoke_router.hpp"

namespace ombrel::linux_shell {

// `fallback` when neither variable is set; otherwise the portal's commands
// with those options. Stops the process when the PEM file cannot be read.
app::AppCommandHandler test_portal_commands(app::AppCommandHandler fallback);

}  // namespace ombrel::linux_shell

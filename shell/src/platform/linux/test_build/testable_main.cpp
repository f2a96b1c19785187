// The test build of Ombrel Ruduziraz (ombrel-ruduziraz-testable): the
// program with the control socket of the integration tests and the start-up
// benchmark, and the portal exchange options the tests hand in. Never shipped.
#include "platform/linux/application.hpp"
#include "platform/linux/test_build/test_control.hpp"
#if OMBREL_HAVE_PORTAL
#include "platform/linux/test_build/test_portal_options.hpp"
#endif

int main(int argc, char** argv) {
  using namespace ombrel::linux_shell;
  ombrel::app::AppCommandHandler commands = application_commands();
#if OMBREL_HAVE_PORTAL
  commands = test_portal_commands(std::move(commands));
#endif
  return run_application(argc, argv, std::move(commands), TestControl::from_environment());
}

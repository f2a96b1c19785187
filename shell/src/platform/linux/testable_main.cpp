// The test build of Ombrel Ruduziraz (ombrel-ruduziraz-testable): the
// program with the control socket of the integration tests and the start-up
// benchmark. Never shipped.
#include "platform/linux/application.hpp"
#include "platform/linux/test_control.hpp"

int main(int argc, char** argv) {
  using namespace ombrel::linux_shell;
  return run_application(argc, argv, application_commands(), TestControl::from_environment());
}

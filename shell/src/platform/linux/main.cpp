// Ombrel Ruduziraz on Linux: GTK 3 and WebKitGTK 4.1.
#include "platform/linux/application.hpp"

int main(int argc, char** argv) {
  using namespace ombrel::linux_shell;
  return run_application(argc, argv, application_commands());
}

/*
 * Builds the test build's command handler from two environment variables, a PEM file whose text
 * becomes the exchange options' roots and a connect-to rule. The options are kept in a static, so
 * the returned handler, which captures nothing, refers to them for as long as the process runs.
 */
#include "platform/linux/test_build/test_portal_options.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "portal/dispatch.hpp"

namespace ombrel::linux_shell {

app::AppCommandHandler test_portal_commands(app::AppCommandHandler fallback) {
  const char* roots = std::getenv("OMBREL_TEST_PORTAL_ROOTS");
  const char* connect_to = std::getenv("OMBREL_TEST_PORTAL_CONNECT_TO");
  if (!roots && !connect_to) return fallback;

  static portal::ExchangeOptions options = portal::default_exchange_options();
  if (roots) {
    static std::string pem;  // the options only view it
    std::ifstream in(roots, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    pem = text.str();
    // An unreadable or empty file ends the process with status 2 before any handler is returned.
    if (!in || pem.empty()) {
      std::fprintf(stderr, "test portal options: cannot read %s\n", roots);
      std::exit(2);
    }
    options = portal::exchange_options(pem);
  }
  if (connect_to) options.connect_to = {connect_to};
  return [](InvokeMessage&& message) {
    return portal::dispatch_command_using(std::move(message), options);
  };
}

}  // namespace ombrel::linux_shell

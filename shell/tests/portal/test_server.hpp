#pragma once
// The loopback HTTPS server of the portal tests and benchmark: a test root
// authority and a server certificate for the portal's host, made with openssl
// in a fresh folder, and https_server.py serving with them on 127.0.0.1.

#include <string>
#include <sys/types.h>

#include "portal/fetch_types.hpp"

namespace ombrel::portal::testing {

class TestServer {
 public:
  // Generates the certificates and starts the server with `processes`
  // processes (the benchmark's load needs more than one).
  explicit TestServer(int processes = 1);
  ~TestServer();  // stops the server and removes the folder
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // The test root, and the portal's host pointed at this server.
  ExchangeOptions options() const;
  // The portal base address followed by `path` (which begins with "/").
  static std::string url(const std::string& path);
  int port() const { return port_; }
  const std::string& ca_file() const { return ca_file_; }
  // curl --connect-to value for the command-line tool.
  std::string connect_to() const;

 private:
  std::string folder_;
  std::string ca_pem_;
  mutable ExchangeOptions options_;  // parsed on first use
  std::string ca_file_;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int port_ = 0;
};

}  // namespace ombrel::portal::testing

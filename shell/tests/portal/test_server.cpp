#include "test_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "portal/portal_base.hpp"

extern char** environ;

namespace ombrel::portal::testing {
namespace {

// "host" and "port" of the portal base address.
std::pair<std::string, std::string> portal_authority() {
  std::string rest(kPortalBase.substr(std::string_view("https://").size()));
  rest = rest.substr(0, rest.find('/'));
  const auto colon = rest.find(':');
  if (colon == std::string::npos) return {rest, "443"};
  return {rest.substr(0, colon), rest.substr(colon + 1)};
}

void run(const std::string& command) {
  // Output is thrown away; any nonzero status throws, so a failed openssl step stops the
  // constructor at once.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TestServer::TestServer(int processes) {
  // `mkdtemp` replaces the XXXXXX in place, so the name must sit in a writable array.
  char folder[] = "/tmp/ombrel-portal-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  const auto [host, port] = portal_authority();
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  std::ofstream(folder_ + "/server.ext") << "subjectAltName=DNS:" << host << ",IP:127.0.0.1\n"
                                         << "basicConstraints=CA:FALSE\n"
                                         << "keyUsage=critical,digitalSignature\n"
                                         << "extendedKeyUsage=serverAuth\n";
  // A self-signed root valid for two days; the critical CA:TRUE and keyCertSign let it sign the
  // server certificate.
  run("cd " + folder_ + " && openssl req -x509 " + key + " -keyout ca.key -out ca.pem -days 2" +
      " -subj '/CN=Ombrel Test Root' -addext basicConstraints=critical,CA:TRUE" +
      " -addext keyUsage=critical,keyCertSign,cRLSign");
  run("cd " + folder_ + " && openssl req " + key + " -keyout server.key -out server.csr -subj /CN=" + host);
  // The request is signed with the root and given the extensions from server.ext; -CAcreateserial
  // writes the serial file that signing needs.
  run("cd " + folder_ + " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial" +
      " -out server.pem -days 2 -extfile server.ext");
  ca_file_ = folder_ + "/ca.pem";
  ca_pem_ = read_file(ca_file_);

  int to_child[2];
  int from_child[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child; `dup2` in the file actions gives the
  // child fresh descriptors 0 and 1 without that flag.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  const std::string cert = folder_ + "/server.pem";
  const std::string server_key = folder_ + "/server.key";
  const std::string process_count = std::to_string(processes);
  const char* argv[] = {OMBREL_TEST_PYTHON, OMBREL_TEST_SERVER_SCRIPT, "--cert",   cert.c_str(), "--key",
                        server_key.c_str(), "--processes",           process_count.c_str(), nullptr};
  const int rc = posix_spawnp(&pid_, OMBREL_TEST_PYTHON, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent closes the child's ends, only the child writes to `from_child` and only the
  // parent holds the write end of `to_child`, so a dead child gives EOF on the read below and
  // closing `stdin_fd_` gives the child EOF.
  close(to_child[0]);
  close(from_child[1]);
  if (rc != 0) throw std::runtime_error("cannot start python3");
  stdin_fd_ = to_child[1];

  std::string line;
  char c = 0;
  while (read(from_child[0], &c, 1) == 1 && c != '\n') line += c;
  close(from_child[0]);
  if (!line.starts_with("PORT ")) throw std::runtime_error("test server did not start: " + line);
  // The text after "PORT ", for example "PORT 40123" gives 40123.
  port_ = std::stoi(line.substr(5));
}

TestServer::~TestServer() {
  if (stdin_fd_ >= 0) close(stdin_fd_);  // the server ends when its input closes
  if (pid_ > 0) {
    int status = 0;
    // Only the spawned process is reaped here.
    waitpid(pid_, &status, 0);  // forked server processes end on the same closed input
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ExchangeOptions TestServer::options() const {
  // Empty roots mean the options have not been built yet; they are built once and copied out on
  // each call.
  if (!options_.roots) options_ = exchange_options(ca_pem_, {connect_to()});
  return options_;
}

std::string TestServer::connect_to() const {
  const auto [host, port] = portal_authority();
  return host + ":" + port + ":127.0.0.1:" + std::to_string(port_);
}

std::string TestServer::url(const std::string& path) { return std::string(kPortalBase) + path; }

}  // namespace ombrel::portal::testing

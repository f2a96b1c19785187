// Throughput of bridged portal requests beside direct curl requests.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <semaphore>
#include <string>
#include <unistd.h>

#include "portal/ca_bundle.hpp"
#include "portal/dispatch.hpp"
#include "test_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using ombrel::portal::testing::TestServer;

constexpr const char* kPath = "/api/bench/bytes/1024";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every request through `dispatch_command`, at most `in_flight` open at once.
double run_bridge(const ombrel::portal::ExchangeOptions& options, int requests, int in_flight) {
  std::counting_semaphore<1024> slots(in_flight);
  std::latch done(requests);
  std::atomic<int> failures{0};
  const std::string payload = "{\"url\":\"" + TestServer::url(kPath) + "\",\"method\":\"GET\"}";
  const auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    slots.acquire();
    ombrel::InvokeMessage message{"vl_fetch", payload, true, [&](ombrel::InvokeResponse response) {
                                    if (!response.ok || !response.body.starts_with("{\"status\":200")) ++failures;
                                    slots.release();
                                    done.count_down();
                                  }};
    ombrel::portal::dispatch_command_using(std::move(message), options);
  }
  done.wait();
  const double elapsed = seconds_since(start);
  if (failures > 0) std::fprintf(stderr, "bridge: %d requests failed\n", failures.load());
  return elapsed;
}

double run_command(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return seconds_since(start);
}

std::string curl_options(const TestServer& server, const std::string& roots_file) {
  return "--http1.1 --silent --show-error --no-progress-meter --fail --cacert " + roots_file + " --connect-to " +
         server.connect_to() + " --output /dev/null";
}

// One curl process, all requests in parallel transfers. (One process per
// request would mostly measure process start-up.)
double run_curl_parallel(const TestServer& server, const std::string& roots_file, int requests, int in_flight) {
  const std::string config = "/tmp/ombrel-portal-bench-" + std::to_string(getpid()) + ".curl";
  {
    std::ofstream out(config);
    for (int i = 0; i < requests; ++i) out << "url = \"" << TestServer::url(kPath) << "\"\noutput = /dev/null\n";
  }
  const double elapsed = run_command("curl --parallel --parallel-max " + std::to_string(in_flight) + " " +
                                     curl_options(server, roots_file) + " --config " + config);
  std::remove(config.c_str());
  return elapsed;
}

void report(const char* name, int requests, double seconds, double bridge) {
  std::printf("%-28s %8.3f s %9.1f req/s   bridge time / this %.3f\n", name, seconds, requests / seconds,
              bridge / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int in_flight = argc > 2 ? std::atoi(argv[2]) : 50;
  TestServer server(4);
  // Both clients verify against the built-in roots plus the test root, as the
  // program would against the real portal.
  const std::string roots =
      std::string(ombrel::portal::builtin_ca_bundle()) + "\n" + std::string(server.options().ca_bundle);
  const auto options = ombrel::portal::exchange_options(roots, server.options().connect_to);
  const std::string roots_file = "/tmp/ombrel-portal-bench-" + std::to_string(getpid()) + ".pem";
  std::ofstream(roots_file) << roots;

  run_bridge(options, 50, in_flight);  // warm up: runtime threads, libcurl, the server's caches
  const double bridge = run_bridge(options, requests, in_flight);
  const double parallel = run_curl_parallel(server, roots_file, requests, in_flight);
  // curl reads its roots file for every transfer; with the test root alone
  // that costs next to nothing.
  const double parallel_one_root = run_curl_parallel(server, server.ca_file(), requests, in_flight);
  std::remove(roots_file.c_str());
  std::printf("%d requests, %d at a time, GET %s (1 KiB), new TLS connection each\n", requests, in_flight, kPath);
  report("bridge (dispatch_command)", requests, bridge, bridge);
  report("curl --parallel, same roots", requests, parallel, bridge);
  report("curl --parallel, test root", requests, parallel_one_root, bridge);
  return 0;
}

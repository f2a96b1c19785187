// Peak memory of one portal answer: one `vl_fetch` through the dispatcher
// against the loopback HTTPS server, answered and then dropped.
//   portal_answer_memory large   an answer of exactly 64 MiB
//   portal_answer_memory tiny    an answer of one byte (the floor)
// Prints the process's own peak (VmHWM); answer_memory.sh runs both under
// /usr/bin/time -v and compares them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "portal/body_sink.hpp"
#include "portal/dispatch.hpp"
#include "test_server.hpp"

namespace {

long peak_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool large = argc > 1 && std::strcmp(argv[1], "large") == 0;
  if (argc < 2 || (!large && std::strcmp(argv[1], "tiny") != 0)) {
    std::fprintf(stderr, "usage: %s large|tiny\n", argv[0]);
    return 2;
  }
  const std::size_t size = large ? ombrel::portal::kBodyLimit : 1;
  ombrel::portal::testing::TestServer server;
  const std::string payload =
      "{\"url\":\"" + server.url("/api/bench/bytes/" + std::to_string(size)) + "\",\"method\":\"GET\"}";

  auto answer = std::make_shared<std::promise<ombrel::InvokeResponse>>();
  ombrel::InvokeMessage message{"vl_fetch", payload, true,
                                [answer](ombrel::InvokeResponse response) { answer->set_value(std::move(response)); }};
  ombrel::portal::dispatch_command_using(std::move(message), server.options());
  ombrel::InvokeResponse response = answer->get_future().get();

  const std::size_t base64 = 4 * ((size + 2) / 3);
  const bool whole = response.ok && response.body.size() > base64 && response.body.starts_with("{\"status\":200");
  std::printf("answer %zu bytes of body, %zu bytes of JSON%s\n", size, response.body.size(), whole ? "" : " (FAILED)");
  response = {};
  std::printf("VmHWM %ld KiB\n", peak_kib());
  return whole ? 0 : 1;
}

// Runs the fuzz target without libFuzzer: fixed seeds, then pseudo-random
// inputs built from the characters that matter to the path steps.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main() {
  const std::vector<std::string> seeds = {
      "", "/", "%", "%zz", "%00", "%ff", "%C3%28", "a%2", "..", "../..", "a/./b", "a\\b",
      "%2F%2f%5C", "index.html?x#y", "ombrel-deadlines/", "a//", std::string("\0\xff\x80", 3),
      "%E2%82", "%F4%90%80%80", "?#", "#?", "x.svg", "x.js"};
  for (const auto& s : seeds) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  std::mt19937 rng(20261214);
  const std::string alphabet = "%/\\.?#aZ09fF2C5EcxX\x80\xff\x00 ";
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 24, ' ');
    for (auto& c : s) c = alphabet[rng() % alphabet.size()];
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  std::puts("asset path fuzz replay: ok");
  return 0;
}

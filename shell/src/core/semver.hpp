#pragma once
// Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH, an optional pre-release after
// "-" and optional build metadata after "+".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrel {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated identifiers, "" when absent
  std::string build;  // dot-separated identifiers, "" when absent

  // Throws SemVerError naming what is wrong ("empty string", "unexpected
  // character 'x' while parsing minor version number", …).
  static SemVer parse(std::string_view text);

  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

struct SemVerError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

}  // namespace ombrel

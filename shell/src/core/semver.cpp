/*
 * Parses version text strictly from left to right: three dot-separated numbers, then an optional
 * pre-release after "-" and optional build metadata after "+". Each helper consumes from the
 * shared view `rest` and throws SemVerError with a message naming the part being read. to_string
 * joins the stored parts again, so for any accepted text, parse followed by to_string gives back
 * the same text.
 */
#include "core/semver.hpp"

#include <charconv>

namespace ombrel {
namespace {

bool is_ident_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::string describe(char c) {
  return std::string("unexpected character '") + c + "'";
}

std::uint64_t parse_number(std::string_view& rest, const char* what) {
  std::size_t n = 0;
  while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
  // No digits: end of input and a wrong character give different messages, e.g. "1." gives
  // "unexpected end of input while parsing minor version number".
  if (n == 0) {
    if (rest.empty()) throw SemVerError(std::string("unexpected end of input while parsing ") + what);
    throw SemVerError(describe(rest[0]) + " while parsing " + what);
  }
  // A lone "0" is accepted, but "01" is refused.
  if (n > 1 && rest[0] == '0')
    throw SemVerError(std::string("invalid leading zero in ") + what);
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + n, value);
  // The range holds only digits, so from_chars fails here only on overflow, e.g.
  // "18446744073709551616".
  if (ec != std::errc{}) throw SemVerError(std::string("value of ") + what + " exceeds u64::MAX");
  (void)ptr;
  rest.remove_prefix(n);
  return value;
}

void expect_dot(std::string_view& rest, const char* after) {
  if (rest.empty()) throw SemVerError(std::string("unexpected end of input while parsing ") + after);
  if (rest[0] != '.') throw SemVerError(describe(rest[0]) + " after " + after);
  rest.remove_prefix(1);
}

// Dot-separated identifiers up to `stop` (or the end); numeric pre-release
// identifiers may not have leading zeros.
std::string parse_identifiers(std::string_view& rest, char stop, bool pre) {
  const char* what = pre ? "pre-release identifier" : "build metadata";
  // A pre-release stops at "+" so build metadata can follow; for build metadata the stop is '\0',
  // so it normally runs to the end of the text.
  std::size_t end = rest.find(stop);
  if (end == std::string_view::npos) end = rest.size();
  const std::string_view part = rest.substr(0, end);
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = part.find('.', start);
    if (dot == std::string_view::npos) dot = part.size();
    const std::string_view ident = part.substr(start, dot - start);
    // Empty segments are refused: both "1.0.0-a..b" and "1.0.0-a." fail.
    if (ident.empty()) throw SemVerError(std::string("empty identifier segment in ") + what);
    bool numeric = true;
    for (char c : ident) {
      if (!is_ident_char(c)) throw SemVerError(describe(c) + " while parsing " + what);
      numeric = numeric && c >= '0' && c <= '9';
    }
    // Leading zeros are refused only in all-digit pre-release identifiers: "01" fails, while "0a"
    // and build "01" pass.
    if (pre && numeric && ident.size() > 1 && ident[0] == '0')
      throw SemVerError("invalid leading zero in pre-release identifier");
    if (dot == part.size()) break;
    start = dot + 1;
  }
  rest.remove_prefix(end);
  return std::string(part);
}

}  // namespace

SemVer SemVer::parse(std::string_view text) {
  if (text.empty()) throw SemVerError("empty string, expected a semver version");
  std::string_view rest = text;
  SemVer v;
  v.major = parse_number(rest, "major version number");
  expect_dot(rest, "major version number");
  v.minor = parse_number(rest, "minor version number");
  expect_dot(rest, "minor version number");
  v.patch = parse_number(rest, "patch version number");
  if (!rest.empty() && rest[0] == '-') {
    rest.remove_prefix(1);
    v.pre = parse_identifiers(rest, '+', true);
  }
  if (!rest.empty() && rest[0] == '+') {
    rest.remove_prefix(1);
    v.build = parse_identifiers(rest, '\0', false);
  }
  if (!rest.empty()) throw SemVerError(describe(rest[0]) + " after patch version number");
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s += "-" + pre;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace ombrel

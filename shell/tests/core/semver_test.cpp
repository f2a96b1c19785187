/*
 * Checks SemVer::parse on valid strings, comparing each parsed value with the expected fields and
 * requiring to_string to give back the exact input text. It also checks invalid strings, which
 * must throw a SemVerError whose message names both the fault and the part being parsed.
 */
#include <gtest/gtest.h>

#include "core/semver.hpp"

namespace ombrel {
namespace {

TEST(SemVer, ParsesValidVersions) {
  struct Case {
    const char* text;
    SemVer want;
  };
  // Fields are major, minor, patch, pre-release and build. The last case is 2^64-1, the largest
  // value an unsigned 64-bit part can hold.
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},  // build metadata may have leading zeros
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SemVer::parse(c.text), c.want) << c.text;
    // The round trip means pre-release and build text are kept verbatim, including the leading
    // zeros of "001".
    EXPECT_EQ(SemVer::parse(c.text).to_string(), c.text);
  }
}

TEST(SemVer, RejectsInvalidVersionsNamingTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The version parts and numeric pre-release identifiers may not start with 0, but build metadata
  // may. One past 2^64-1 is reported as an overflow and not wrapped to zero.
  const Case cases[] = {
      {"", "empty string, expected a semver version"},
      {"1", "unexpected end of input while parsing major version number"},
      {"1.0", "unexpected end of input while parsing minor version number"},
      {"1.0.", "unexpected end of input while parsing patch version number"},
      {"v1.0.0", "unexpected character 'v' while parsing major version number"},
      {"1.x.0", "unexpected character 'x' while parsing minor version number"},
      {"01.0.0", "invalid leading zero in major version number"},
      {"1.00.0", "invalid leading zero in minor version number"},
      {"1.0.0-01", "invalid leading zero in pre-release identifier"},
      {"1.0.0-", "empty identifier segment in pre-release identifier"},
      {"1.0.0-a..b", "empty identifier segment in pre-release identifier"},
      {"1.0.0+", "empty identifier segment in build metadata"},
      {"1.0.0-a_b", "unexpected character '_' while parsing pre-release identifier"},
      {"1.0.0+a+b", "unexpected character '+' while parsing build metadata"},
      {"1.0.0 ", "unexpected character ' ' after patch version number"},
      {"1.0.0.0", "unexpected character '.' after patch version number"},
      {"1;0.0", "unexpected character ';' after major version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
  };
  for (const auto& c : cases) {
    try {
      SemVer::parse(c.text);
      // This is reached only when parse returns instead of throwing.
      ADD_FAILURE() << c.text << " parsed";
    } catch (const SemVerError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace ombrel

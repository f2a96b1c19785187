/*
 * Checks Z85 on fixed values: every 4 bytes become 5 characters, and a length that is not a
 * multiple of 4 or 5 is refused. Characters outside the alphabet are refused too, as are groups
 * above 2^32 - 1.
 */
#include <gtest/gtest.h>

#include "app/z85.hpp"

namespace ombrel::app {
namespace {

TEST(Z85, EncodesTheReferenceVectorAndRoundTrips) {
  const std::vector<std::uint8_t> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  EXPECT_EQ(z85_decode("HelloWorld"), hello);
  // "%nSc0" is the largest 4-byte group, so "%nSc1" is the first that overflows.
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}), "%nSc0");
  EXPECT_EQ(z85_encode(std::vector<std::uint8_t>{1, 2, 3}), std::nullopt);
  EXPECT_EQ(z85_decode("Hello"), (std::vector<std::uint8_t>{0x86, 0x4F, 0xD2, 0x6F}));
  EXPECT_EQ(z85_decode("Hell"), std::nullopt);
  EXPECT_EQ(z85_decode("Hell\""), std::nullopt);
  EXPECT_EQ(z85_decode("%nSc1"), std::nullopt);  // above 2^32 - 1
}

}  // namespace
}  // namespace ombrel::app

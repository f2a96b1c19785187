/*
 * Checks that a failed allocation prints its byte count and exits with code 7, while ordinary
 * allocations still work.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(AllocationFailureDeathTest, ReportsTheSizeAndStopsWithSeven) {
  EXPECT_EXIT(
      {
        std::vector<char> huge;
        huge.reserve(std::size_t{1} << 62);
      },
      testing::ExitedWithCode(7), "^memory allocation of 4611686018427387904 bytes failed\n$");
}

TEST(AllocationFailure, OrdinaryAllocationsWork) {
  std::vector<int> v(1000, 7);
  EXPECT_EQ(v.back(), 7);
}

}  // namespace

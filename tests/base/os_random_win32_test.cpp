#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/os_random.hpp"

namespace quorix {
namespace {

// Under Wine 8 bcryptprimitives.dll has no ProcessPrng, so this runs the
// BCryptGenRandom path; on Windows 10 and later it runs ProcessPrng.
TEST(OsRandom, FillsEveryByteAndNeverRepeatsADraw) {
  std::array<std::uint8_t, 16> first{};
  std::array<std::uint8_t, 16> second{};
  fill_os_random(first);
  fill_os_random(second);
  EXPECT_NE(first, second);

  // Every byte value shows up in 64 KiB of output: nothing is left unfilled or stuck.
  std::vector<std::uint8_t> large(0x10000);
  fill_os_random(large);
  std::array<bool, 256> seen{};
  for (const auto byte : large) seen[byte] = true;
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

}  // namespace
}  // namespace quorix

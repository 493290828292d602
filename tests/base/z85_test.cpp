#include "base/z85.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace quorix {
namespace {

TEST(Z85, EncodesTheReferenceVectorOfRfc32) {
  constexpr std::array<std::uint8_t, 8> bytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(Z85, EncodesTheExtremesOfAGroup) {
  constexpr std::array<std::uint8_t, 8> bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // 0xFFFFFFFF = 4294967295 = 82*85^4 + 23*85^3 + 54*85^2 + 12*85 + 0.
  EXPECT_EQ(z85_encode(bytes), "00000%nSc0");
}

TEST(Z85, RefusesLengthsThatAreNotMultiplesOfFour) {
  constexpr std::array<std::uint8_t, 3> bytes{1, 2, 3};
  EXPECT_EQ(z85_encode(bytes), std::nullopt);
  EXPECT_EQ(z85_encode(std::span<const std::uint8_t>{}), "");
}

}  // namespace
}  // namespace quorix

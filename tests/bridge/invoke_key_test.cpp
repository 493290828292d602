/*
 * Holds the key comparison to exact equality of bytes and length: a change in the last or first
 * character, a missing or extra character and an empty string must each give false.
 */
#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

namespace quorix::bridge {
namespace {

TEST(InvokeKey, MatchesOnlyTheSameBytes) {
  const std::string key = "0123456789abcdefghij";
  EXPECT_TRUE(invoke_key_matches(key, key));
  EXPECT_FALSE(invoke_key_matches(key, "0123456789abcdefghiJ")) << "one character differs";
  EXPECT_FALSE(invoke_key_matches(key, "1123456789abcdefghij"));
  EXPECT_FALSE(invoke_key_matches(key, "0123456789abcdefghi")) << "a prefix is not the key";
  EXPECT_FALSE(invoke_key_matches(key, key + "k"));
  EXPECT_FALSE(invoke_key_matches(key, ""));
}

}  // namespace
}  // namespace quorix::bridge

/*
 * Checks how a command key is classified: a key that begins with "plugin:", in that exact case,
 * splits into a facility and a command, and one without it leaves both empty.
 */
#include "access/command_key.hpp"

#include <gtest/gtest.h>

namespace quorix::access {
namespace {

TEST(CommandKey, SplitsFacilityCommandsAtTheFirstBarAndIgnoresASecond) {
  struct Case {
    const char* key;
    bool is_facility;
    const char* facility;
    const char* command;
  };
  const Case cases[] = {
      {"plugin:window|set_title", true, "window", "set_title"},
      {"plugin:opener|open_url|extra", true, "opener", "open_url"},
      {"plugin:opener", true, "opener", ""},
      {"plugin:|x", true, "", "x"},
      {"plugin:", true, "", ""},
      {"plugin:__CHANNEL__|fetch", true, "__CHANNEL__", "fetch"},
      {"Plugin:window|set_title", false, "", ""},
      {"greet", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto key = classify_command(c.key);
    // The key is kept whole even where the split drops text, as with "|extra".
    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.is_facility, c.is_facility) << c.key;
    EXPECT_EQ(key.facility, c.facility) << c.key;
    EXPECT_EQ(key.command, c.command) << c.key;
  }
}

}  // namespace
}  // namespace quorix::access

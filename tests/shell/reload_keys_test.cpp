/*
 * Checks which key presses reload the page, and whether the reload goes past the cache.
 */
#include "shell/reload_keys.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

TEST(ReloadKeys, F5AndCtrlRReloadAndWithShiftOrCtrlPastTheCache) {
  struct Case {
    const char* name;
    Key key;
    KeyModifiers modifiers;
    std::optional<Reload> expected;
  };
  // F5 works alone, and either Shift or Ctrl takes it past the cache. R needs Ctrl to count at
  // all, and only Shift on top of that goes past the cache. A modifier marked as other cancels the
  // reload whatever else is held, so Ctrl+Alt+R gives nullopt although Ctrl+R reloads.
  const Case cases[] = {
      {"F5", Key::f5, {}, Reload::normal},
      {"Shift+F5", Key::f5, {.shift = true}, Reload::past_cache},
      {"Ctrl+F5", Key::f5, {.control = true}, Reload::past_cache},
      {"Ctrl+Shift+F5", Key::f5, {.control = true, .shift = true}, Reload::past_cache},
      {"Alt+F5", Key::f5, {.other = true}, std::nullopt},
      {"Ctrl+Alt+F5", Key::f5, {.control = true, .other = true}, std::nullopt},
      {"Ctrl+R", Key::r, {.control = true}, Reload::normal},
      {"Ctrl+Shift+R", Key::r, {.control = true, .shift = true}, Reload::past_cache},
      {"R", Key::r, {}, std::nullopt},
      {"Shift+R", Key::r, {.shift = true}, std::nullopt},
      {"Ctrl+Alt+R", Key::r, {.control = true, .other = true}, std::nullopt},
      {"Ctrl+another key", Key::other, {.control = true}, std::nullopt},
      {"another key", Key::other, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reload_for_key(c.key, c.modifiers), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quorix::shell

#include "shell/page_tool_keys.hpp"

#include <gtest/gtest.h>

namespace quorix::shell {
namespace {

TEST(PageToolKeys, CtrlPPrintsCtrlFFindsAndF3StepsThroughTheMatches) {
  struct Case {
    const char* name;
    Key key;
    KeyModifiers modifiers;
    std::optional<PageToolKey> expected;
  };
  const Case cases[] = {
      {"Ctrl+P", Key::p, {.control = true}, PageToolKey::print},
      {"P", Key::p, {}, std::nullopt},
      {"Ctrl+Shift+P", Key::p, {.control = true, .shift = true}, std::nullopt},
      {"Ctrl+Alt+P", Key::p, {.control = true, .other = true}, std::nullopt},
      {"Ctrl+F", Key::f, {.control = true}, PageToolKey::find},
      {"F", Key::f, {}, std::nullopt},
      {"Ctrl+Shift+F", Key::f, {.control = true, .shift = true}, std::nullopt},
      {"Ctrl+Alt+F", Key::f, {.control = true, .other = true}, std::nullopt},
      {"F3", Key::f3, {}, PageToolKey::find_next},
      {"Shift+F3", Key::f3, {.shift = true}, PageToolKey::find_previous},
      {"Ctrl+F3", Key::f3, {.control = true}, std::nullopt},
      {"Alt+F3", Key::f3, {.other = true}, std::nullopt},
      {"Ctrl+R, a reload key", Key::r, {.control = true}, std::nullopt},
      {"Enter", Key::enter, {}, std::nullopt},
      {"Escape", Key::escape, {}, std::nullopt},
      {"Ctrl+another key", Key::other, {.control = true}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_tool_for_key(c.key, c.modifiers), c.expected) << c.name;
  }
}

TEST(PageToolKeys, EnterAndF3InTheFindBarStepWithShiftBackAndEscapeCloses) {
  struct Case {
    const char* name;
    Key key;
    KeyModifiers modifiers;
    std::optional<FindBarKey> expected;
  };
  const Case cases[] = {
      {"Enter", Key::enter, {}, FindBarKey::next},
      {"Shift+Enter", Key::enter, {.shift = true}, FindBarKey::previous},
      {"F3", Key::f3, {}, FindBarKey::next},
      {"Shift+F3", Key::f3, {.shift = true}, FindBarKey::previous},
      {"Escape", Key::escape, {}, FindBarKey::close},
      {"Shift+Escape", Key::escape, {.shift = true}, std::nullopt},
      {"Ctrl+Enter", Key::enter, {.control = true}, std::nullopt},
      {"Alt+Enter", Key::enter, {.other = true}, std::nullopt},
      {"Ctrl+Escape", Key::escape, {.control = true}, std::nullopt},
      {"F, typed into the text", Key::f, {}, std::nullopt},
      {"another key", Key::other, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_bar_action_for_key(c.key, c.modifiers), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quorix::shell

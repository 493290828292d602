#include "shell/page_tools.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/headless/page_tools.hpp"

namespace quorix::shell {
namespace {

using offline::Language;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kControl{.control = true};
constexpr KeyModifiers kShift{.shift = true};

/// A key, whether the tools take it, and the calls they make of the engine for it.
struct KeyCase {
  const char* name;
  Key key;
  KeyModifiers modifiers;
  bool taken;
  std::vector<std::string> calls;
};

/// Tools whose find bar is open with "total" found in it, the calls so far forgotten.
class Finding {
 public:
  explicit Finding(Language language = Language::english) : tools({.language = language}) {
    tools.events().key_unhandled(Key::f, kControl);
    tools.events().find_text_changed("total");
    calls_before = tools.calls().size();
  }

  std::vector<std::string> calls_since() const {
    return {tools.calls().begin() + static_cast<std::ptrdiff_t>(calls_before), tools.calls().end()};
  }

  HeadlessPageTools tools;
  std::size_t calls_before = 0;
};

TEST(PageTools, ThePagesUnhandledKeysPrintAndOpenTheFindBar) {
  const KeyCase cases[] = {
      {"Ctrl+P", Key::p, kControl, true, {"print"}},
      {"Ctrl+F", Key::f, kControl, true, {"show find bar"}},
      {"F3 with the bar closed opens it", Key::f3, kNone, true, {"show find bar"}},
      {"Shift+F3 with the bar closed opens it", Key::f3, kShift, true, {"show find bar"}},
      {"a key of no tool", Key::r, kControl, false, {}},
      {"F", Key::f, kNone, false, {}},
  };
  for (const auto& c : cases) {
    HeadlessPageTools tools;
    EXPECT_EQ(tools.events().key_unhandled(c.key, c.modifiers), c.taken) << c.name;
    EXPECT_EQ(tools.calls(), c.calls) << c.name;
  }
}

TEST(PageTools, TypingFindsEachTextAndAnEmptyTextStopsFinding) {
  HeadlessPageTools tools;
  tools.events().key_unhandled(Key::f, kControl);
  tools.events().find_text_changed("to");
  tools.events().find_text_changed("tot");
  tools.events().find_text_changed("");
  EXPECT_THAT(tools.calls(), ElementsAre("show find bar", "find to", "find tot", "stop finding", "status "));
}

TEST(PageTools, TheMatchCountShowsInTheUsersLanguage) {
  struct Case {
    Language language;
    std::size_t count;
    std::string status;
  };
  const Case cases[] = {
      {Language::english, 0, "status No matches"},     {Language::english, 1, "status 1 match"},
      {Language::english, 12, "status 12 matches"},    {Language::spanish, 0, "status Sin coincidencias"},
      {Language::spanish, 1, "status 1 coincidencia"}, {Language::spanish, 3, "status 3 coincidencias"},
  };
  for (const auto& c : cases) {
    Finding finding(c.language);
    finding.tools.events().matches_counted(c.count);
    EXPECT_THAT(finding.calls_since(), ElementsAre(c.status)) << c.count;
  }
}

TEST(PageTools, KeysInTheFindBarStepThroughTheMatchesAndEscapeClosesIt) {
  const KeyCase cases[] = {
      {"Enter", Key::enter, kNone, true, {"find next"}},
      {"Shift+Enter", Key::enter, kShift, true, {"find previous"}},
      {"F3", Key::f3, kNone, true, {"find next"}},
      {"Shift+F3", Key::f3, kShift, true, {"find previous"}},
      {"Escape", Key::escape, kNone, true, {"stop finding", "hide find bar"}},
      {"Ctrl+F selects the text again", Key::f, kControl, true, {"show find bar"}},
      {"Ctrl+P prints", Key::p, kControl, true, {"print"}},
      {"a letter edits the text", Key::other, kNone, false, {}},
  };
  for (const auto& c : cases) {
    Finding finding;
    EXPECT_EQ(finding.tools.events().find_bar_key(c.key, c.modifiers), c.taken) << c.name;
    EXPECT_EQ(finding.calls_since(), c.calls) << c.name;
  }
}

TEST(PageTools, F3InThePageStepsWhileTheBarIsOpen) {
  Finding finding;
  finding.tools.events().key_unhandled(Key::f3, kNone);
  finding.tools.events().key_unhandled(Key::f3, kShift);
  EXPECT_THAT(finding.calls_since(), ElementsAre("find next", "find previous"));
}

TEST(PageTools, NothingToStepToWithoutAText) {
  HeadlessPageTools tools;
  tools.events().key_unhandled(Key::f, kControl);
  EXPECT_TRUE(tools.events().find_bar_key(Key::enter, kNone));
  tools.events().find_step(FindStep::previous);
  EXPECT_THAT(tools.calls(), ElementsAre("show find bar"));
}

TEST(PageTools, ReopeningTheBarFindsItsTextAgainAndACountAfterClosingIsNotShown) {
  Finding finding;
  finding.tools.events().close_find_bar();
  finding.tools.events().matches_counted(4);
  finding.tools.events().close_find_bar();
  finding.tools.events().key_unhandled(Key::f, kControl);
  finding.tools.events().matches_counted(4);
  EXPECT_THAT(finding.calls_since(),
              ElementsAre("stop finding", "hide find bar", "show find bar", "find total", "status 4 matches"));
}

TEST(PageTools, ANewWindowRequestOpensThePlannedPopupOrNothing) {
  struct Case {
    const char* name;
    std::string_view url;
    std::size_t popups_open;
    bool window_can_be_made;
    bool opened;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a web address", "https://id.example.test/", 0, true, true, {"popup https://id.example.test/"}},
      {"no address", "", 3, true, true, {"popup about:blank"}},
      {"a file", "file:///etc/passwd", 0, true, false, {}},
      {"too many open", "https://id.example.test/", kMostPopupsOpen, true, false, {}},
      {"no window to be had", "https://id.example.test/", 0, false, false, {"refused popup https://id.example.test/"}},
  };
  for (const auto& c : cases) {
    HeadlessPageTools tools({.popups_open = c.window_can_be_made});
    EXPECT_EQ(tools.events().new_window_requested(c.url, c.popups_open), c.opened) << c.name;
    EXPECT_EQ(tools.calls(), c.calls) << c.name;
  }
}

TEST(PageTools, APopupStartsFromTheOpenersSettings) {
  HeadlessPageTools tools({.settings = {.developer_tools_enabled = true, .user_agent = "Quorix/1"}});
  tools.events().new_window_requested("https://id.example.test/", 0);
  ASSERT_EQ(tools.popups().size(), 1U);
  EXPECT_TRUE(tools.popups()[0].settings.developer_tools_enabled);
  EXPECT_EQ(tools.popups()[0].settings.user_agent, "Quorix/1");
  EXPECT_THAT(HeadlessPageTools().popups(), IsEmpty());
}

}  // namespace
}  // namespace quorix::shell

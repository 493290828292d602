#include "shell/own_view.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "access/page_library_names.hpp"

namespace quorix::shell {
namespace {

TEST(OwnViewCheck, AnswersTheCheckWithTheTokenForTheOwnViewAloneAndLeavesEveryOtherPromptToThePage) {
  const OwnViewToken token;
  const std::string check(names::kOwnViewCheck);
  struct Case {
    const char* name;
    std::string message;
    bool from_own_view;
    /// nullopt: the page's own prompt; "token": the token's text; anything else as it is.
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"the check from the own web view", check, true, "token"},
      {"the check from a pop-up", check, false, ""},
      {"a page's own prompt in the own web view", "Your name?", true, std::nullopt},
      {"a page's own prompt in a pop-up", "Your name?", false, std::nullopt},
      {"an empty prompt", "", true, std::nullopt},
      {"the check's text with more after it", check + " ", true, std::nullopt},
      {"the check's text cut short", check.substr(0, check.size() - 1), true, std::nullopt},
      {"the check's text in capitals", "QUORIX-OWN-VIEW-CHECK", true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = token.check_answer(c.message, c.from_own_view);
    ASSERT_EQ(answer.has_value(), c.answer.has_value());
    if (!answer) continue;
    if (*c.answer == "token") {
      EXPECT_EQ(answer->size(), 20u);
      EXPECT_TRUE(token.matches(*answer)) << "the answer is the token the relay posts back";
    } else {
      EXPECT_EQ(*answer, *c.answer);
      EXPECT_FALSE(token.matches(*answer));
    }
  }
}

TEST(OwnViewCheck, TakesARelayedMessageOnlyWithItsOwnViewsToken) {
  const OwnViewToken token;
  const OwnViewToken other;
  const auto own = *token.check_answer(names::kOwnViewCheck, true);
  const auto others = *other.check_answer(names::kOwnViewCheck, true);
  ASSERT_NE(own, others) << "every web view has a token of its own";
  struct Case {
    const char* name;
    std::optional<std::string> relayed;
    bool taken;
  };
  const Case cases[] = {
      {"its own token", own, true},
      {"no token", std::nullopt, false},
      {"an empty token", "", false},
      {"another web view's token", others, false},
      {"its token cut short", own.substr(0, own.size() - 1), false},
      {"its token with more after it", own + "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto relayed = c.relayed ? std::optional<std::string_view>(*c.relayed) : std::nullopt;
    EXPECT_EQ(token.matches(relayed), c.taken);
  }
}

}  // namespace
}  // namespace quorix::shell

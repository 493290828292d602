/*
 * Checks by text search that the generated scripts put the prompt check ahead of the work it
 * guards and go on only after a non-empty answer. Both tests take the expected prompt call from
 * check_call(), so the block guard and the message relay are held to one check name.
 */
#include "bridge/own_view_scripts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "access/page_library_names.hpp"
#include "bridge/page_scripts.hpp"

namespace quorix::bridge {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string check_call() { return "window.prompt('" + std::string(names::kOwnViewCheck) + "')"; }

TEST(OwnViewOnlyScript, RunsTheScriptsInsideABlockAfterTheCheckPromptHasAnsweredWithAToken) {
  const auto guarded = own_view_only_script("var kept = 1; // the end");
  const auto check = guarded.find(check_call());
  // The search text includes both line breaks. The script ends in a line comment, so a brace put
  // on that same line would be commented out and the block would stay open.
  const auto opened = guarded.find(") {\nvar kept = 1; // the end\n}");
  ASSERT_NE(check, std::string::npos) << guarded;
  ASSERT_NE(opened, std::string::npos) << "a block, after a line break and closed after one: " << guarded;
  EXPECT_LT(check, opened) << "the check comes first";
  EXPECT_TRUE(contains(guarded, "answer !== ''")) << "an empty answer, a pop-up's, is no";
  EXPECT_FALSE(contains(guarded, "__RAW_")) << guarded;
  EXPECT_FALSE(contains(guarded, "__TEMPLATE_")) << guarded;
}

TEST(OwnViewOnlyScript, TheMessageRelayAsksTheSameCheckAndPostsNothingWithoutAToken) {
  const auto relay = message_relay_script("window.post");
  const auto check = relay.find("const token = " + check_call() + ";");
  const auto gives_up = relay.find("if (typeof token !== 'string' || token === '') return;");
  const auto listens = relay.find("window.addEventListener(");
  // Each offset is asserted to be found before the order is compared: npos is the largest size_t,
  // so a missing listener would otherwise pass as coming last.
  ASSERT_NE(check, std::string::npos) << relay;
  ASSERT_NE(gives_up, std::string::npos) << "an empty answer, a pop-up's, is no token: " << relay;
  ASSERT_NE(listens, std::string::npos) << relay;
  EXPECT_LT(check, gives_up);
  EXPECT_LT(gives_up, listens) << "without a token the relay never listens";
  EXPECT_TRUE(contains(relay, "post([document.URL, typeof message === 'string' ? message : null, token]);"));
}

}  // namespace
}  // namespace quorix::bridge

#include "shell/own_view.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "access/page_library_names.hpp"
#include "shell/headless/backend.hpp"

namespace quorix::shell {
namespace {

/// Lets every window close when asked.
struct ClosingSink : EventSink {
  void on_ready() override {}
  bool on_close_requested(std::string_view) override { return true; }
  void on_destroyed(std::string_view) override {}
};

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

TEST(OwnViewCheck, AProtocolRequestFromAPopUpIsRefusedBeforeItsHandler) {
  struct Case {
    const char* name;
    bool from_own_view;
    bool handled;
    int status;
  };
  const Case cases[] = {
      {"from a page of the web view", true, true, 200},
      {"from a pop-up's page", false, false, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    bool handled = false;
    WebViewSetup setup;
    setup.protocols.emplace("probe", [&handled](bridge::HttpRequest, ProtocolResponder respond) {
      handled = true;
      respond(bridge::HttpResponse{.status = 200, .headers = {}, .body = "taken"});
    });
    ASSERT_TRUE(backend.create_window(context::WindowDefinition{}, context::Icon{}, std::move(setup)).has_value());
    std::shared_ptr<RequestOutcome> outcome;
    backend.post([&] {
      bridge::HttpRequest request{.method = "GET", .url = "probe://localhost/", .headers = {}, .body = {}};
      request.from_own_view = c.from_own_view;
      outcome = backend.deliver_request("main", "probe", std::move(request)).value();
      backend.post([&] { backend.quit(); });
    });
    ClosingSink sink;
    backend.run(sink);

    EXPECT_EQ(handled, c.handled);
    ASSERT_TRUE(outcome && outcome->response);
    EXPECT_EQ(outcome->response->status, c.status);
    EXPECT_EQ(outcome->endings, 1);
  }
}

}  // namespace
}  // namespace quorix::shell

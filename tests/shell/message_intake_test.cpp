#include "shell/message_intake.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/headless/backend.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kDocument = "https://erp.quorix.app/orders";

/// A headless web view whose message handler, when it has one, notes what it is handed.
struct PostingWebView {
  HeadlessBackend backend;
  std::vector<std::pair<std::string, std::string>> handled;

  explicit PostingWebView(bool with_handler) {
    context::WindowDefinition window;
    window.label = "main";
    WebViewSetup setup;
    if (with_handler) {
      setup.on_message = [this](std::string_view message, std::string_view document) {
        handled.emplace_back(message, document);
      };
    }
    EXPECT_TRUE(backend.create_window(window, {}, std::move(setup)));
  }

  const std::vector<std::string>& scripts() { return backend.window("main")->evaluated_scripts; }
};

TEST(MessageIntake, AStringGoesToTheHandlerWholeAndAnyOtherValueIsReportedInThePage) {
  struct Case {
    const char* name;
    std::optional<std::string_view> posted;
    /// What the handler gets; nullopt when it sees nothing.
    std::optional<std::string> handled;
    /// The scripts run in the page.
    std::vector<std::string> scripts;
  };
  const std::string not_a_string = R"js(console.error("invalid web message: not a string"))js";
  const Case cases[] = {
      {"a call", R"({"cmd":"x"})", R"({"cmd":"x"})", {}},
      {"an empty string", "", "", {}},
      {"a string with U+0000 in it", std::string_view("a\0b", 3), std::string("a\0b", 3), {}},
      {"text that is no call: the handler reports it itself", "not json", "not json", {}},
      {"a value that is not a string", std::nullopt, std::nullopt, {not_a_string}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostingWebView view(true);
    view.backend.post_message("main", {.message = c.posted, .document_url = kDocument});
    EXPECT_EQ(view.scripts(), c.scripts);
    if (!c.handled) {
      EXPECT_TRUE(view.handled.empty());
      continue;
    }
    ASSERT_EQ(view.handled.size(), 1u);
    EXPECT_EQ(view.handled[0].first, *c.handled);
    EXPECT_EQ(view.handled[0].second, kDocument) << "the sender's document, as the engine named it";
  }
}

TEST(MessageIntake, AWebViewWithoutAHandlerTakesInNothing) {
  for (const auto posted : {std::optional<std::string_view>("{}"), std::optional<std::string_view>()}) {
    PostingWebView view(false);
    view.backend.post_message("main", {.message = posted, .document_url = kDocument});
    EXPECT_TRUE(view.scripts().empty()) << "no report in a page whose messages no one reads";
  }
}

}  // namespace
}  // namespace quorix::shell

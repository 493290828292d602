/*
 * Passes posted values, as JSON, to receive_web_message through a fake event-arguments object and
 * checks which of the two callbacks runs. A JSON string must reach the handler decoded, with the
 * source of its document, and run nothing in the page. The other values in the table must run one
 * console.error script and never reach the handler. Both callbacks only append to vectors, which
 * are compared as soon as the call returns, so the answer has to come before then.
 */
#include "shell/win32/web_messages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/shell/win32/fake_webview2.hpp"

namespace quorix::shell::win32 {
namespace {

/// The arguments of one WebMessageReceived event: the posted value as JSON, from a
/// document.
class MessageArgs final : public fake::Object<webview2::ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::wstring json, std::wstring source) : m_json(std::move(json)), m_source(std::move(source)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return hand_out_text(m_source, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override { return hand_out_text(m_json, json); }
  // Fails even for a posted string, so the string cases pass only when the text is taken from the
  // JSON.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override {
    *message = nullptr;
    return E_INVALIDARG;
  }

 private:
  std::wstring m_json;
  std::wstring m_source;
};

TEST(WebMessages, AStringIsHandedOnWholeAndAnythingElseIsReportedInThePage) {
  struct Case {
    const char* name;
    std::wstring json;
    /// What the handler gets; nullopt when it sees nothing.
    std::optional<std::string> handled;
    /// The script run in the page.
    std::optional<std::string> report;
  };
  const std::string not_a_string = R"js(console.error("invalid web message: not a string"))js";
  const Case cases[] = {
      {"a string", LR"("{\"cmd\":\"x\"}")", R"({"cmd":"x"})", std::nullopt},
      {"a string with U+0000 in it", LR"("a\u0000b")", std::string("a\0b", 3), std::nullopt},
      {"an object", L"{}", std::nullopt, not_a_string},
      {"a call posted as an object", LR"({"cmd":"x","callback":1,"error":2,"payload":{}})", std::nullopt, not_a_string},
      {"a number", L"5", std::nullopt, not_a_string},
      {"null", L"null", std::nullopt, not_a_string},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> seen;
    std::vector<std::string> run;
    const auto args = fake::make<MessageArgs>(c.json, L"https://erp.quorix.app/orders");
    receive_web_message(
        args.get(), [&](std::string_view message, std::string_view document) { seen.emplace_back(message, document); },
        [&](const std::string& script) { run.push_back(script); });
    EXPECT_EQ(run, c.report ? std::vector<std::string>{*c.report} : std::vector<std::string>{});
    if (!c.handled) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    // Ends the test on a wrong count, as the next lines index the first entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, *c.handled);
    EXPECT_EQ(seen[0].second, "https://erp.quorix.app/orders");
  }
}

}  // namespace
}  // namespace quorix::shell::win32

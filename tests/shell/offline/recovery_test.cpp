#include "shell/offline/recovery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace quorix::shell::offline {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using std::chrono::milliseconds;

/// Records what the recovery asks of the web view, one text per call.
class RecordingView final : public RecoveryView {
 public:
  std::vector<std::string> calls;
  std::string last_html;

  void show_page(const std::string& html, const std::string& failed_url) override {
    last_html = html;
    calls.push_back("show " + failed_url);
  }
  void retry(const std::string& url) override { calls.push_back("retry " + url); }
  void start_timer(milliseconds delay) override { calls.push_back("timer " + std::to_string(delay.count())); }
  void stop_timer() override { calls.push_back("stop timer"); }
};

constexpr std::string_view kDeepPage = "https://erp.example.test/app/orders?id=7#/lines";

class OfflineRecoveryTest : public ::testing::Test {
 protected:
  RecordingView view;
  OfflineRecovery recovery{*url::Url::parse("https://erp.example.test/"), Language::english, view};
};

TEST_F(OfflineRecoveryTest, ANetworkFailureAtTheFrontEndShowsTheClientsPageAndPlansTheFirstAttempt) {
  EXPECT_TRUE(recovery.navigation_failed(kDeepPage, NavigationError::connection_refused));
  EXPECT_THAT(view.calls, ElementsAre("show https://erp.example.test/app/orders?id=7#/lines", "timer 2000"));
  EXPECT_THAT(view.last_html, HasSubstr("the server is not answering"));
  EXPECT_THAT(view.last_html, HasSubstr("<span id=\"seconds\">2</span>"));
  EXPECT_EQ(recovery.failed_url(), std::string(kDeepPage));
}

TEST_F(OfflineRecoveryTest, OtherFailuresAndOtherOriginsAreLeftToTheEngine) {
  struct Case {
    std::string_view url;
    NavigationError error;
  };
  const Case cases[] = {
      {kDeepPage, NavigationError::cancelled},
      {kDeepPage, NavigationError::other},
      {"https://login.example.test/", NavigationError::name_not_resolved},
      {"http://erp.example.test/", NavigationError::connection_refused},
      {"https://erp.example.test:8443/", NavigationError::connection_refused},
      {"not a url", NavigationError::connection_refused},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(recovery.navigation_failed(c.url, c.error)) << c.url;
  }
  EXPECT_TRUE(view.calls.empty());
  EXPECT_FALSE(recovery.failed_url());
}

TEST_F(OfflineRecoveryTest, TriesTheFailedAddressAgainWithGrowingPauses) {
  recovery.navigation_failed(kDeepPage, NavigationError::name_not_resolved);
  for (int attempt = 0; attempt < 4; ++attempt) {
    recovery.retry_due();
    recovery.navigation_failed(kDeepPage, NavigationError::name_not_resolved);
  }
  std::vector<std::string> timers;
  for (const auto& call : view.calls) {
    if (call.starts_with("timer ")) timers.push_back(call);
  }
  EXPECT_THAT(timers, ElementsAre("timer 2000", "timer 5000", "timer 10000", "timer 30000", "timer 30000"));
  EXPECT_EQ(view.calls[2], "retry " + std::string(kDeepPage)) << "the address that failed, not the start URL";
  EXPECT_THAT(view.last_html, HasSubstr("this computer is offline"));
}

TEST_F(OfflineRecoveryTest, TriesAtOnceWhenTheNetworkComesBack) {
  recovery.network_available();
  EXPECT_TRUE(view.calls.empty()) << "nothing to try while the front end is shown";
  recovery.navigation_failed(kDeepPage, NavigationError::network_unreachable);
  view.calls.clear();
  recovery.network_available();
  EXPECT_THAT(view.calls, ElementsAre("stop timer", "retry " + std::string(kDeepPage)));
}

TEST_F(OfflineRecoveryTest, ADocumentFromAServerEndsTheRetriesAndTheNextOutageStartsAtTheShortestPause) {
  recovery.navigation_failed(kDeepPage, NavigationError::timed_out);
  recovery.retry_due();
  recovery.navigation_failed(kDeepPage, NavigationError::timed_out);
  recovery.server_document_shown();
  EXPECT_EQ(view.calls.back(), "stop timer");
  EXPECT_FALSE(recovery.failed_url());

  view.calls.clear();
  recovery.retry_due();
  recovery.network_available();
  recovery.server_document_shown();
  EXPECT_TRUE(view.calls.empty()) << "a late timer or network report reloads nothing";

  recovery.navigation_failed("https://erp.example.test/", NavigationError::insecure_connection);
  EXPECT_THAT(view.calls, ElementsAre("show https://erp.example.test/", "timer 2000"));
  EXPECT_THAT(view.last_html, HasSubstr("a secure connection to the server failed"));
}

}  // namespace
}  // namespace quorix::shell::offline

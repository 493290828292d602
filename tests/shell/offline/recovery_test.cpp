#include "shell/offline/recovery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "shell/offline/address.hpp"

namespace quorix::shell::offline {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

/// Records what the recovery asks of the web view, one text per call; refuses the next
/// `pages_to_refuse` pages, as WebView2 refuses a page from a string beyond its limit.
class RecordingView final : public RecoveryView {
 public:
  std::vector<std::string> calls;
  std::string last_html;
  int pages_to_refuse = 0;

  bool show_page(const std::string& html, const std::string& failed_url) override {
    last_html = html;
    const bool refused = pages_to_refuse > 0;
    if (refused) --pages_to_refuse;
    calls.push_back((refused ? "refused " : "show ") + failed_url);
    return !refused;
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

// During an outage, a failure the client does not take over leaves the engine's own
// page, which says why; only a cancel, often the client's own attempt being replaced,
// leaves the outage going.
TEST_F(OfflineRecoveryTest, AFailureLeftToTheEngineEndsTheOutageUnlessItIsACancel) {
  struct Case {
    std::string_view url;
    NavigationError error;
    bool outage_goes_on;
  };
  const Case cases[] = {
      {kDeepPage, NavigationError::other, false},
      {"https://login.example.test/", NavigationError::other, false},
      {"https://login.example.test/", NavigationError::name_not_resolved, false},
      {"http://erp.example.test/", NavigationError::connection_refused, false},
      {"not a url", NavigationError::timed_out, false},
      {kDeepPage, NavigationError::cancelled, true},
      {"https://login.example.test/", NavigationError::cancelled, true},
  };
  for (const auto& c : cases) {
    RecordingView outage_view;
    OfflineRecovery outage{*url::Url::parse("https://erp.example.test/"), Language::english, outage_view};
    outage.navigation_failed(kDeepPage, NavigationError::connection_refused);
    outage.retry_due();
    outage_view.calls.clear();

    EXPECT_FALSE(outage.navigation_failed(c.url, c.error)) << c.url;
    outage.retry_due();
    if (c.outage_goes_on) {
      EXPECT_EQ(outage.failed_url(), std::string(kDeepPage)) << c.url;
      EXPECT_THAT(outage_view.calls, ElementsAre("retry " + std::string(kDeepPage))) << c.url;
    } else {
      EXPECT_FALSE(outage.failed_url()) << c.url;
      EXPECT_THAT(outage_view.calls, ElementsAre("stop timer")) << c.url << ": nothing tried after the end";
    }
  }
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

TEST_F(OfflineRecoveryTest, ShowsAndTriesTheFailedAddressWithoutItsUserNameAndPassword) {
  recovery.navigation_failed("https://someone:secret@erp.example.test/app/orders?id=7#/lines",
                             NavigationError::connection_refused);
  recovery.retry_due();
  recovery.navigation_failed("https://someone@erp.example.test/app/orders?id=7#/lines",
                             NavigationError::connection_refused);
  recovery.network_available();
  const auto deep = std::string(kDeepPage);
  EXPECT_THAT(view.calls, ElementsAre("show " + deep, "timer 2000", "retry " + deep, "show " + deep, "timer 5000",
                                      "stop timer", "retry " + deep));
  EXPECT_THAT(view.last_html, HasSubstr("<code>" + deep + "</code>"));
  EXPECT_THAT(view.last_html, HasSubstr("href=\"" + deep + "\""));
  EXPECT_THAT(view.last_html, Not(HasSubstr("someone")));
}

TEST_F(OfflineRecoveryTest, APageTheEngineRefusesGivesWayToTheSmallestOneWithTheAddressCut) {
  // Long enough to be cut for display, short enough for the button to link to it whole.
  const std::string long_page = "https://erp.example.test/app?" + std::string(4 * kShownAddressBytes, 'q');
  view.pages_to_refuse = 1;
  EXPECT_TRUE(recovery.navigation_failed(long_page, NavigationError::connection_refused));
  EXPECT_THAT(view.calls, ElementsAre("refused " + long_page, "show " + long_page, "timer 2000"));
  EXPECT_THAT(view.last_html, HasSubstr("<code>" + shown_address(long_page) + "</code>"));
  EXPECT_THAT(view.last_html, HasSubstr("href=\"\""));
  EXPECT_THAT(view.last_html, Not(HasSubstr(long_page)));

  view.calls.clear();
  recovery.retry_due();
  EXPECT_THAT(view.calls, ElementsAre("retry " + long_page)) << "the attempt goes to the whole address";
}

TEST_F(OfflineRecoveryTest, NoAttemptIsPlannedWhileNoPageIsShown) {
  view.pages_to_refuse = 2;
  EXPECT_FALSE(recovery.navigation_failed(kDeepPage, NavigationError::connection_refused))
      << "the engine's own error page stays";
  EXPECT_FALSE(recovery.failed_url());
  recovery.retry_due();
  recovery.network_available();
  for (const auto& call : view.calls) {
    EXPECT_FALSE(call.starts_with("timer ") || call.starts_with("retry ")) << call;
  }

  // Once a page shows again, the attempts start over from the shortest pause.
  recovery.navigation_failed(kDeepPage, NavigationError::connection_refused);
  recovery.retry_due();
  view.pages_to_refuse = 2;
  recovery.navigation_failed(kDeepPage, NavigationError::connection_refused);
  view.calls.clear();
  recovery.retry_due();
  EXPECT_TRUE(view.calls.empty()) << "a timer planned for a page that has gone tries nothing";
  recovery.navigation_failed(kDeepPage, NavigationError::connection_refused);
  EXPECT_THAT(view.calls, ElementsAre("show " + std::string(kDeepPage), "timer 2000"));
}

}  // namespace
}  // namespace quorix::shell::offline

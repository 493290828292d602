#include "shell/web_view.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/headless/web_view.hpp"

namespace quorix::shell {
namespace {

using offline::NavigationError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using AddressShown = HeadlessWebView::ErrorPageAddress;

constexpr std::string_view kStart = "https://erp.example.test/";
const std::string kDeepPage = "https://erp.example.test/app/orders?id=7#/lines";

/// An engine gone to `kDeepPage`, where the front end did not answer: the client's page shows.
class Outage {
 public:
  explicit Outage(HeadlessWebView::Options options = {}) : engine(kStart, options) {
    engine.navigate(kDeepPage);
    engine.events().navigation_failed(kDeepPage, NavigationError::connection_refused);
  }

  HeadlessWebView engine;
};

TEST(WebView, ANetworkFailureAtTheFrontEndShowsTheClientsPageInPlaceOfTheEnginesAndPlansAnAttempt) {
  HeadlessWebView engine(kStart);
  EXPECT_TRUE(engine.events().navigation_failed(kDeepPage, NavigationError::connection_refused));
  EXPECT_THAT(engine.calls(), ElementsAre("page " + kDeepPage, "timer 2000"));
  EXPECT_THAT(engine.last_page(), HasSubstr("the server is not answering"));
}

// The attempt loads the failed address again: a reload where the engine stands there
// (so a "#/route" part is loaded rather than scrolled to), a navigation where it does not.
TEST(WebView, AnAttemptReloadsWhereTheEngineStandsAtTheFailedAddressAndNavigatesElsewhere) {
  struct Case {
    AddressShown address;
    std::string attempt;
  };
  const Case cases[] = {
      {AddressShown::failed_url, "reload"},
      {AddressShown::blank, "navigate " + kDeepPage},
  };
  for (const auto& c : cases) {
    Outage outage({.error_page_address = c.address});
    outage.engine.elapse_timer();
    EXPECT_EQ(outage.engine.calls().back(), c.attempt);
  }
}

TEST(WebView, TheTimerTriesAgainAndAFailedAttemptPlansALongerPause) {
  Outage outage({.error_page_address = AddressShown::blank});
  outage.engine.elapse_timer();
  outage.engine.events().navigation_failed(kDeepPage, NavigationError::timed_out);
  outage.engine.elapse_timer();
  EXPECT_THAT(outage.engine.calls(),
              ElementsAre("navigate " + kDeepPage, "page " + kDeepPage, "timer 2000", "navigate " + kDeepPage,
                          "page " + kDeepPage, "timer 5000", "navigate " + kDeepPage));
}

TEST(WebView, TheNetworkBackTriesAtOnceInPlaceOfThePlannedAttempt) {
  HeadlessWebView engine(kStart);
  engine.events().network_available();
  EXPECT_THAT(engine.calls(), IsEmpty()) << "nothing to try while the front end is shown";

  Outage outage;
  outage.engine.events().network_available();
  EXPECT_THAT(outage.engine.calls(),
              ElementsAre("navigate " + kDeepPage, "page " + kDeepPage, "timer 2000", "stop timer", "reload"));
  outage.engine.elapse_timer();
  EXPECT_EQ(outage.engine.calls().back(), "reload") << "the planned attempt was called off";
}

// What ends an outage: a document from a server, or a failure left to the engine other
// than a cancel. The client's own page, which comes from no server, does not.
TEST(WebView, AnOutageEndsWithADocumentFromAServerOrAFailureLeftToTheEngine) {
  struct Case {
    const char* name;
    void (*event)(WebView&);
    bool ends;
  };
  const Case cases[] = {
      {"a document from a server", [](WebView& view) { view.navigation_finished(true); }, true},
      {"the client's own page", [](WebView& view) { view.navigation_finished(false); }, false},
      {"a failure the engine shows",
       [](WebView& view) { EXPECT_FALSE(view.navigation_failed(kDeepPage, NavigationError::other)); }, true},
      {"a network failure elsewhere",
       [](WebView& view) {
         EXPECT_FALSE(view.navigation_failed("https://login.example.test/", NavigationError::name_not_resolved));
       },
       true},
      {"a cancel", [](WebView& view) { EXPECT_FALSE(view.navigation_failed(kDeepPage, NavigationError::cancelled)); },
       false},
  };
  for (const auto& c : cases) {
    Outage outage;
    const auto before = outage.engine.calls().size();
    c.event(outage.engine.events());
    outage.engine.elapse_timer();
    outage.engine.events().network_available();
    const std::vector<std::string> after(outage.engine.calls().begin() + static_cast<std::ptrdiff_t>(before),
                                         outage.engine.calls().end());
    if (c.ends) {
      EXPECT_THAT(after, ElementsAre("stop timer")) << c.name << ": nothing is tried any more";
    } else {
      EXPECT_THAT(after, ElementsAre("reload", "stop timer", "reload")) << c.name << ": the attempts go on";
    }
  }
}

TEST(WebView, WithAStartAddressItCannotFollowEveryFailureIsLeftToTheEngine) {
  HeadlessWebView engine("not an address");
  EXPECT_FALSE(engine.events().navigation_failed(kDeepPage, NavigationError::connection_refused));
  engine.events().network_available();
  EXPECT_THAT(engine.calls(), IsEmpty());
}

TEST(WebView, AReloadKeyThePageLeftUnhandledReloadsAndOtherKeysGoOn) {
  HeadlessWebView engine(kStart);
  EXPECT_TRUE(engine.events().key_unhandled(Key::f5, {}));
  EXPECT_TRUE(engine.events().key_unhandled(Key::r, {.control = true, .shift = true}));
  EXPECT_FALSE(engine.events().key_unhandled(Key::r, {}));
  EXPECT_THAT(engine.calls(), ElementsAre("reload", "reload past the cache"));
}

}  // namespace
}  // namespace quorix::shell

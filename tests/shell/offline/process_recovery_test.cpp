#include "shell/offline/process_recovery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/headless/web_view.hpp"

namespace quorix::shell::offline {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using AddressShown = HeadlessWebView::ErrorPageAddress;

constexpr std::string_view kStart = "https://erp.example.test/";
const std::string kDeepPage = "https://erp.example.test/app/orders?id=7#/lines";
const std::string kOffer =
    "offer The Quorix ERP page is not answering. Do you want to wait for it or reload it? / Wait / Reload";

/// An engine showing `kDeepPage`, a document the front end's server sent.
struct Shown {
  explicit Shown(HeadlessWebView::Options options = {}) : engine(kStart, options) {
    engine.navigate(kDeepPage);
    engine.events().navigation_finished(true);
  }
  /// What the engine was asked since the last call of this.
  std::vector<std::string> calls_since() {
    std::vector<std::string> since(engine.calls().begin() + static_cast<long>(seen), engine.calls().end());
    seen = engine.calls().size();
    return since;
  }

  HeadlessWebView engine;
  std::size_t seen = 1;
};

/// The pause planned on the process timer by the last calls, in milliseconds.
std::string last_process_timer(const std::vector<std::string>& calls) {
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    if (call->starts_with("process timer ")) return call->substr(14);
  }
  return "none";
}

TEST(ProcessRecovery, AnEndedProcessShowsTheClientsPageSayingSoAndReloadsAfterOneSecond) {
  struct Case {
    AddressShown address;
    std::string reload;
  };
  const Case cases[] = {
      {AddressShown::failed_url, "reload"},
      {AddressShown::blank, "navigate " + kDeepPage},
  };
  for (const auto& c : cases) {
    Shown shown({.error_page_address = c.address});
    shown.engine.events().process_failed(ProcessFailure::page_process_ended);
    EXPECT_THAT(shown.calls_since(), ElementsAre("process timer 1000", "page " + kDeepPage));
    EXPECT_THAT(shown.engine.last_page(), HasSubstr("The Quorix ERP page stopped."));
    EXPECT_THAT(shown.engine.last_page(), HasSubstr("<span id=\"seconds\">1</span>"));
    shown.engine.elapse_process_timer();
    EXPECT_THAT(shown.calls_since(), ElementsAre(c.reload));
  }
}

TEST(ProcessRecovery, ThePageIsWrittenInTheUsersLanguage) {
  Shown shown({.language = Language::spanish});
  shown.engine.events().process_failed(ProcessFailure::page_process_ended);
  EXPECT_THAT(shown.engine.last_page(), HasSubstr("La página de Quorix ERP se ha detenido."));
}

// A page whose process keeps ending is loaded again after growing pauses; one that
// stays up long enough starts again at one second.
TEST(ProcessRecovery, APageThatKeepsEndingIsReloadedWithTheBackOffAndOneThatStaysUpStartsAgain) {
  struct Case {
    std::string name;
    /// Whether each reloaded page stays up until its steady time is over.
    bool stays_up;
    std::vector<std::string> pauses;
  };
  const Case cases[] = {
      {"ends each time it loads", false, {"1000", "2000", "5000", "10000", "30000", "30000"}},
      {"stays up after each load", true, {"1000", "1000", "1000", "1000", "1000", "1000"}},
  };
  for (const auto& c : cases) {
    Shown shown;
    std::vector<std::string> pauses;
    for (std::size_t end = 0; end < c.pauses.size(); ++end) {
      shown.engine.events().process_failed(ProcessFailure::page_process_ended);
      pauses.push_back(last_process_timer(shown.calls_since()));
      shown.engine.elapse_process_timer();
      shown.engine.events().navigation_finished(true);
      EXPECT_EQ(last_process_timer(shown.calls_since()), "30000") << c.name << ": the steady time is watched";
      if (c.stays_up) shown.engine.elapse_process_timer();
    }
    EXPECT_THAT(pauses, ElementsAreArray(c.pauses)) << c.name;
  }
}

TEST(ProcessRecovery, TheClientsOwnPageDoesNotCountAsThePageBack) {
  Shown shown;
  shown.engine.events().process_failed(ProcessFailure::page_process_ended);
  shown.engine.events().navigation_finished(false);
  shown.engine.elapse_process_timer();
  shown.engine.events().process_failed(ProcessFailure::page_process_ended);
  EXPECT_EQ(last_process_timer(shown.calls_since()), "2000");
}

// The address loaded again is the front end's: the one the client was trying to reach,
// else the front-end page shown (without a user name), else the last front-end document.
TEST(ProcessRecovery, LoadsTheFrontEndsLastAddressAgain) {
  struct Case {
    std::string name;
    std::function<void(HeadlessWebView&)> before_end;
    std::string loaded;
  };
  const Case cases[] = {
      {"the start", [](HeadlessWebView&) {}, std::string(kStart)},
      {"a front-end page shown",
       [](HeadlessWebView& engine) { engine.navigate("https://user:secret@erp.example.test/a#/b"); },
       "https://erp.example.test/a#/b"},
      {"the last front-end document, when elsewhere now",
       [](HeadlessWebView& engine) {
         engine.navigate(kDeepPage);
         engine.events().navigation_finished(true);
         engine.navigate("https://login.example.test/");
         engine.events().navigation_finished(true);
       },
       kDeepPage},
      {"the address tried during an outage",
       [](HeadlessWebView& engine) {
         engine.navigate(kDeepPage);
         engine.events().navigation_failed(kDeepPage, NavigationError::connection_refused);
         engine.navigate("about:blank");
       },
       kDeepPage},
  };
  for (const auto& c : cases) {
    HeadlessWebView engine(kStart, {.error_page_address = AddressShown::blank});
    c.before_end(engine);
    engine.events().process_failed(ProcessFailure::page_process_ended);
    engine.elapse_process_timer();
    EXPECT_EQ(engine.calls().back(), "navigate " + c.loaded) << c.name;
  }
}

TEST(ProcessRecovery, AnOutageItTakesOverTriesNoMoreByItself) {
  HeadlessWebView engine(kStart);
  engine.events().navigation_failed(kDeepPage, NavigationError::connection_refused);
  engine.events().process_failed(ProcessFailure::page_process_ended);
  EXPECT_THAT(engine.calls(), ElementsAre("page " + kDeepPage, "timer 2000", "stop timer", "process timer 1000",
                                          "page " + kDeepPage));
  engine.elapse_timer();
  EXPECT_EQ(engine.calls().back(), "page " + kDeepPage) << "the outage's attempt was called off";
}

TEST(ProcessRecovery, AnEndedEngineIsMadeAnewAtTheLastAddressAfterTheSamePauses) {
  Shown shown;
  shown.engine.events().process_failed(ProcessFailure::engine_ended);
  EXPECT_THAT(shown.calls_since(), ElementsAre("process timer 1000")) << "no web view to show a page in";
  shown.engine.elapse_process_timer();
  EXPECT_THAT(shown.calls_since(), ElementsAre("restart " + kDeepPage));
  shown.engine.events().process_failed(ProcessFailure::engine_ended);
  EXPECT_THAT(shown.calls_since(), ElementsAre("process timer 2000"));
}

// Each case starts with a page that stopped answering, and the events that follow.
TEST(ProcessRecovery, APageThatStopsAnsweringIsOfferedToWaitForOrToReload) {
  struct Case {
    std::string name;
    std::function<void(Shown&)> events;
    std::vector<std::string> calls;
  };
  const auto answer = [](WaitOrReload choice) {
    return [choice](Shown& shown) {
      shown.engine.elapse_process_timer();
      shown.engine.events().offer_answered(choice);
    };
  };
  const Case cases[] = {
      {"still not answering after the grace time",
       [](Shown& shown) { shown.engine.elapse_process_timer(); },
       {"process timer 5000", kOffer}},
      {"answering again within the grace time",
       [](Shown& shown) {
         shown.engine.events().responsiveness_changed(true);
         shown.engine.elapse_process_timer();
       },
       {"process timer 5000", "stop process timer"}},
      {"answering again while asked",
       [](Shown& shown) {
         shown.engine.elapse_process_timer();
         shown.engine.events().responsiveness_changed(true);
         shown.engine.events().offer_answered(WaitOrReload::reload);
       },
       {"process timer 5000", kOffer, "withdraw offer", "stop process timer"}},
      {"wait: asked again after the grace time",
       [&](Shown& shown) {
         answer(WaitOrReload::wait)(shown);
         shown.engine.elapse_process_timer();
       },
       {"process timer 5000", kOffer, "process timer 5000", kOffer}},
      {"reload: the process is ended, then the page comes back as after any end",
       [&](Shown& shown) {
         answer(WaitOrReload::reload)(shown);
         shown.engine.events().process_failed(ProcessFailure::page_process_ended);
       },
       {"process timer 5000", kOffer, "end web process", "process timer 1000", "page " + kDeepPage}},
      {"the process ends while asked",
       [](Shown& shown) {
         shown.engine.elapse_process_timer();
         shown.engine.events().process_failed(ProcessFailure::page_process_ended);
       },
       {"process timer 5000", kOffer, "withdraw offer", "process timer 1000", "page " + kDeepPage}},
      {"not answering again, while the client's page waits for its reload",
       [](Shown& shown) {
         shown.engine.events().responsiveness_changed(true);
         shown.engine.events().process_failed(ProcessFailure::page_process_ended);
         shown.engine.events().responsiveness_changed(false);
         shown.engine.elapse_process_timer();
       },
       {"process timer 5000", "stop process timer", "process timer 1000", "page " + kDeepPage, "reload"}},
  };
  for (const auto& c : cases) {
    Shown shown;
    shown.engine.events().responsiveness_changed(false);
    c.events(shown);
    EXPECT_THAT(shown.calls_since(), ElementsAreArray(c.calls)) << c.name;
  }
}

TEST(ProcessRecovery, AFailureTheEngineRecoversFromByItselfChangesNothing) {
  Shown shown;
  shown.engine.events().process_failed(ProcessFailure::none);
  EXPECT_THAT(shown.calls_since(), IsEmpty());
}

TEST(ProcessRecovery, NothingIsDoneForAStartAddressTheClientsPageCannotStandInFor) {
  HeadlessWebView engine("not a url");
  engine.events().process_failed(ProcessFailure::page_process_ended);
  engine.events().process_failed(ProcessFailure::engine_ended);
  engine.events().responsiveness_changed(false);
  EXPECT_THAT(engine.calls(), IsEmpty());
}

}  // namespace
}  // namespace quorix::shell::offline

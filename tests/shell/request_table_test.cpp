/*
 * Sends protocol requests through the headless backend and checks that each is finished at most
 * once, and on the UI thread, whatever its handler does with the responder. deliver_request()
 * passes a request to the handler registered in the WebViewSetup and gives back a RequestOutcome,
 * which fills in as the engine is told how to end it. The work is posted to the backend's loop in
 * steps, and the outcome is judged after quit() has made run() return. The other tests cover
 * requests that never reach a handler.
 */
#include "shell/request_table.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "shell/headless/backend.hpp"

namespace quorix::shell {
namespace {

/// Lets every window close when asked.
struct ClosingSink : EventSink {
  void on_ready() override {}
  bool on_close_requested(std::string_view) override { return true; }
  void on_destroyed(std::string_view) override {}
};

/// What the "probe" protocol's handler does with its request, and what the test does
/// with the responder in the step after the handler has returned.
enum class Handling {
  reply_on_ui_thread,
  reply_from_worker,
  drop_responder,
  throw_in_handler,
  reply_twice,
  close_web_view_then_reply,
};

// The defaults describe plain success, a reply of 200 that ends the request once, so a row names
// only what differs.
struct Case {
  const char* name;
  Handling handling;
  /// Endings the engine refuses before it takes one.
  int refusals = 0;
  /// What the engine was finished with: a response's status and body ...
  std::optional<int> status = 200;
  std::string body = "reply";
  /// ... or none at all.
  bool unanswered = false;
  // Set when neither the reply nor the internal error could be given to the engine; a dropped
  // responder sets unanswered instead.
  bool given_up = false;
  /// How often the engine was told to end the request.
  int endings = 1;
};

// Each refusal uses up one try. With one, the reply or the unanswered ending fails and a 500 goes
// out in its place; with two, the 500 fails as well and the request is given up. The endings stay
// at 1 in those rows, so refused tries are not counted.
const Case kCases[] = {
    {.name = "a reply on the UI thread", .handling = Handling::reply_on_ui_thread},
    {.name = "a reply from a worker thread", .handling = Handling::reply_from_worker},
    {.name = "a responder dropped unanswered",
     .handling = Handling::drop_responder,
     .status = std::nullopt,
     .body = "",
     .unanswered = true},
    {.name = "a responder dropped, and the engine cannot end it as unanswered",
     .handling = Handling::drop_responder,
     .refusals = 1,
     .status = 500,
     .body = "internal error"},
    {.name = "a handler that fails", .handling = Handling::throw_in_handler, .status = 500, .body = "internal error"},
    {.name = "a reply that cannot be made or set",
     .handling = Handling::reply_on_ui_thread,
     .refusals = 1,
     .status = 500,
     .body = "internal error"},
    {.name = "not even the internal error can be set",
     .handling = Handling::reply_on_ui_thread,
     .refusals = 2,
     .status = std::nullopt,
     .body = "",
     .given_up = true},
    {.name = "a second reply", .handling = Handling::reply_twice},
    {.name = "the web view gone before the reply",
     .handling = Handling::close_web_view_then_reply,
     .status = std::nullopt,
     .body = "",
     .endings = 0},
};

bridge::HttpResponse reply(std::string body) {
  return bridge::HttpResponse{.status = 200, .headers = {}, .body = std::move(body)};
}

TEST(RequestTable, FinishesEveryRequestOnceOnTheUiThread) {
  // The loop is run on this thread, which makes it the UI thread.
  const auto ui_thread = std::this_thread::get_id();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    // Keeps the responder alive after the handler returns, so that act() can use it in a later
    // step.
    std::optional<ProtocolResponder> kept;
    WebViewSetup setup;
    setup.protocols.emplace("probe", [&](bridge::HttpRequest, ProtocolResponder respond) {
      // The responder is still a parameter here, so it is destroyed unanswered while the exception
      // leaves the handler; the request has to end with the 500 and not as unanswered.
      if (c.handling == Handling::throw_in_handler) throw std::runtime_error("handler failed");
      // When it isn't kept, the responder dies with the handler's parameters, and that is the drop
      // being tested.
      if (c.handling != Handling::drop_responder) kept.emplace(std::move(respond));
    });
    ASSERT_TRUE(backend.create_window(context::WindowDefinition{}, context::Icon{}, std::move(setup)).has_value());

    std::shared_ptr<RequestOutcome> outcome;
    const auto act = [&] {
      switch (c.handling) {
        case Handling::reply_on_ui_thread:
          (*kept)(reply("reply"));
          break;
        case Handling::reply_from_worker:
          // The worker is the last holder of the responder: it replies and lets it go there.
          std::thread([responder = std::exchange(kept, std::nullopt)] { (*responder)(reply("reply")); }).join();
          break;
        case Handling::reply_twice:
          (*kept)(reply("reply"));
          (*kept)(reply("second reply"));
          break;
        case Handling::close_web_view_then_reply:
          // The reply that follows finds its web view gone: it has to do nothing, which is why
          // this case expects no ending at all.
          backend.request_close("main");
          (*kept)(reply("reply"));
          break;
        case Handling::drop_responder:
        case Handling::throw_in_handler:
          break;
      }
      // Lets the responder go within this step; in the worker case it is already empty.
      kept.reset();
    };
    // Each step runs after the work the one before it posted.
    backend.post([&] {
      auto delivered = backend.deliver_request(
          "main", "probe", bridge::HttpRequest{.method = "POST", .url = "probe://x/", .headers = {}, .body = "{}"},
          c.refusals);
      ASSERT_TRUE(delivered.has_value()) << delivered.error();
      outcome = std::move(delivered).value();
      // Holds even when the handler has already thrown or dropped its responder inside
      // deliver_request().
      EXPECT_EQ(outcome->endings, 0) << "the request is finished in a later turn of the loop";
      backend.post([&] {
        act();
        // Posted after act() has run, so endings queued by it, the worker's included, are carried
        // out before the loop stops.
        backend.post([&] { backend.quit(); });
      });
    });
    ClosingSink sink;
    backend.run(sink);

    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->endings, c.endings);
    // Without an ending there is no thread to compare.
    if (c.endings > 0) {
      EXPECT_EQ(outcome->ended_on, ui_thread);
    }
    EXPECT_EQ(outcome->response.has_value(), c.status.has_value());
    if (outcome->response && c.status) {
      EXPECT_EQ(outcome->response->status, *c.status);
      EXPECT_EQ(outcome->response->body, c.body);
    }
    EXPECT_EQ(outcome->unanswered, c.unanswered);
    EXPECT_EQ(outcome->given_up, c.given_up);
    EXPECT_TRUE(outcome->released) << "ended or left behind, the request holds no place in the table";
    // In the case that closes the web view there is no window left to ask; in the others its table
    // must be empty.
    if (const auto* window = backend.window("main")) {
      EXPECT_EQ(window->requests->size(), 0u);
    }
  }
}

TEST(RequestTable, DeliversOnlyToAWebViewAndProtocolThatExist) {
  HeadlessBackend backend;
  WebViewSetup setup;
  setup.protocols.emplace("probe", [](bridge::HttpRequest, ProtocolResponder) {});
  ASSERT_TRUE(backend.create_window(context::WindowDefinition{}, context::Icon{}, std::move(setup)).has_value());
  // The window made from a default definition goes by "main", so the first call fails on the web
  // view and the second on the protocol.
  EXPECT_FALSE(backend.deliver_request("other", "probe", {}).has_value());
  EXPECT_FALSE(backend.deliver_request("main", "other", {}).has_value());
}

TEST(RequestTable, ARequestFromAPopUpIsRefusedBeforeItsHandler) {
  struct Case {
    const char* name;
    bool from_own_view;
    bool handled;
    int status;
  };
  // A request from a pop-up must get its 403 without the handler running, and must still be ended
  // exactly once.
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
      // The refusal is not a failed delivery: value() has to succeed for the pop-up too, and the
      // 403 arrives through the outcome.
      outcome = backend.deliver_request("main", "probe", std::move(request)).value();
      // Queued behind the delivery, so the request's ending gets its turn before the loop stops.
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

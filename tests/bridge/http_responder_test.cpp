/*
 * Checks that a page request gets at most one response, however its handler behaves. A responder
 * wraps a finish function; copies share it, the first answer uses it up, and later answers do
 * nothing. handle_request runs a handler and, when it throws, writes a diagnostic and answers
 * through the same responder, which has no effect if the handler had already answered.
 */
#include "bridge/http_responder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/diagnostics.hpp"

namespace quorix::bridge {
namespace {

/// The responses a responder's finish function received, and whether that function
/// still exists.
struct Finished {
  std::vector<HttpResponse> responses;
  // Expires when the last copy of the finish function is destroyed, as the closure made below is
  // the only lasting owner of the pointer.
  std::weak_ptr<int> finish_alive;

  HttpResponder responder() {
    auto alive = std::make_shared<int>(0);
    finish_alive = alive;
    // The closure keeps the address of this object, which must stay in place for as long as an
    // answer may still come.
    return [this, alive](HttpResponse response) { responses.push_back(std::move(response)); };
  }
};

HttpResponse ok(std::string body) { return {.status = 200, .headers = {}, .body = std::move(body)}; }

TEST(HttpResponder, TheFirstAnswerWinsAndCopiesShareIt) {
  Finished finished;
  const auto respond = finished.responder();
  const auto copy = respond;
  copy(ok("first"));
  respond(ok("second"));
  respond.fail();
  ASSERT_EQ(finished.responses.size(), 1u);
  EXPECT_EQ(finished.responses[0].body, "first");
  // Both responders still exist here, so it is the answer, not their destruction, that released
  // the function.
  EXPECT_TRUE(finished.finish_alive.expired()) << "the finish function is let go once it has answered";
}

TEST(HttpResponder, FailAnswersInternalErrorAsTextThatAnyPageMayRead) {
  Finished finished;
  const auto respond = finished.responder();
  respond.fail();
  respond(ok("too late"));
  ASSERT_EQ(finished.responses.size(), 1u);
  const auto& response = finished.responses[0];
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.body, "internal error");
  EXPECT_EQ(response.headers.find("Content-Type"), "text/plain");
  EXPECT_EQ(response.headers.find("Access-Control-Allow-Origin"), "*");
}

TEST(HttpResponder, ADroppedResponderReleasesItsFinishFunctionUncalled) {
  Finished finished;
  // The temporary responder is destroyed at the end of this statement without having been called.
  finished.responder();
  EXPECT_TRUE(finished.finish_alive.expired());
  EXPECT_TRUE(finished.responses.empty());
}

TEST(HttpResponder, HandleRequestAnswersAFailingHandlersRequestOnce) {
  struct Case {
    const char* what;
    HttpHandler handler;
    std::string body;
  };
  // Starts as a responder that does nothing, so that the loop can call it in each case; the last
  // case replaces it with a real one.
  HttpResponder kept = [](HttpResponse) {};
  const Case cases[] = {
      {"a handler that throws", [](HttpRequest, HttpResponder) { throw std::runtime_error("fault"); },
       "internal error"},
      {"a handler that throws what is no exception",
       [](HttpRequest, HttpResponder) { throw 7; }, "internal error"},  // NOLINT(hicpp-exception-baseclass)
      {"a handler that answers, then throws",
       [](HttpRequest, HttpResponder respond) {
         respond(ok("answered"));
         throw std::runtime_error("fault");
       },
       "answered"},
      {"a handler that keeps its responder for later, then throws",
       [&kept](HttpRequest, HttpResponder respond) {
         kept = respond;
         throw std::runtime_error("fault");
       },
       "internal error"},
  };
  for (const auto& c : cases) {
    Finished finished;
    const auto diagnostics = testing::standard_error_of([&] { handle_request(c.handler, {}, finished.responder()); });
    // In the last case this is a late answer to a request that has already failed, and it must not
    // add a second response.
    kept(ok("later"));
    ASSERT_EQ(finished.responses.size(), 1u) << c.what;
    EXPECT_EQ(finished.responses[0].body, c.body) << c.what;
    // Finding the text at position 0 means the output starts with it. The diagnostic is due even
    // when the handler answered before it threw.
    EXPECT_EQ(diagnostics.rfind("a page request failed inside the host: ", 0), 0u) << c.what << ": " << diagnostics;
  }
}

}  // namespace
}  // namespace quorix::bridge

/*
 * Drives WebResourceRequests with fake WebView2 objects and checks how each intercepted request
 * ends. A test calls make_requests first, then raise, which delivers one event; the "ipc" handler
 * records the request and keeps, drops or throws away its responder. Replies come back through the
 * UiQueue, and the fakes write the response and completions into an Outcome that the test reads. A
 * counter shared by the fakes shows whether any of them was called off its own thread.
 */
#include "shell/win32/requests.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/shell/win32/fake_webview2.hpp"

namespace quorix::shell::win32 {
namespace {

/// The UI thread's queue, run by the test on its own thread.
class UiQueue {
 public:
  // The returned function points at this queue, so the queue must outlive every copy of it. It
  // takes the lock because a reply may be posted from a worker thread.
  PostToUi poster() {
    return [this](std::function<void()> work) {
      const std::lock_guard lock(m_mutex);
      m_work.push_back(std::move(work));
    };
  }
  /// Runs the work posted so far, and what that posts in turn.
  void run() {
    // Ends only when a pass finds nothing new, so work that kept posting itself would never let
    // this return.
    for (;;) {
      std::vector<std::function<void()>> batch;
      {
        const std::lock_guard lock(m_mutex);
        // Taking the whole batch out lets the work run without the lock; work that posts more
        // would otherwise lock the same mutex twice and grow the vector being walked.
        batch.swap(m_work);
      }
      if (batch.empty()) return;
      for (auto& work : batch) work();
    }
  }

 private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_work;
};

/// What the requesting web view shows.
constexpr const char* kShown = "https://erp.quorix.app/orders";

/// What the "ipc" protocol's handler does with a request.
enum class Handling { keep_responder, drop_responder, throw_after_taking_it };

class WebResourceRequestsTest : public ::testing::Test {
 protected:
  // The counter lasts for the whole process, so each test compares with its value at the start
  // rather than with zero.
  void SetUp() override { m_foreign_calls_before = fake::foreign_thread_calls(); }
  void TearDown() override {
    // Released before the comparison, so calls made while the requests are torn down are counted
    // too.
    m_requests.reset();
    EXPECT_EQ(fake::foreign_thread_calls(), m_foreign_calls_before) << "a WebView2 object was used off its thread";
  }

  // Replaces any earlier requests object, so a test can call it once per table row. It leaves
  // m_seen alone; a test that loops clears that itself.
  void make_requests(Handling handling, BodyLimits body_limits = {}) {
    WebResourceRequests::Protocols protocols;
    protocols.emplace("ipc", [this, handling](bridge::HttpRequest request, ProtocolResponder respond) {
      // Recorded before any throw, so a handler that fails still counts as having seen the
      // request.
      m_seen.push_back(std::move(request));
      // In the other two cases the responder dies with this call, unanswered.
      if (handling == Handling::keep_responder) m_responder.emplace(std::move(respond));
      if (handling == Handling::throw_after_taking_it) throw std::runtime_error("handler failed");
    });
    m_requests =
        std::make_shared<WebResourceRequests>(fake::share_as<webview2::ICoreWebView2Environment>(m_environment),
                                              std::move(protocols), false, m_ui.poster(), body_limits);
  }

  /// Raises one WebResourceRequested event and returns what became of the request
  /// once the UI thread has run its queue.
  std::shared_ptr<fake::Outcome> raise(fake::RequestData data = {}, bool gives_deferral = true,
                                       bool gives_request = true) {
    // The test's own reference ends with this function, so the outcome's released flag then tells
    // whether the host still holds the event arguments. The outcome is shared and stays readable.
    auto args = fake::make<fake::RequestedArgs>(std::move(data), gives_deferral, gives_request);
    EXPECT_EQ(m_requests->on_requested(args.get(), kShown), S_OK);
    // Runs only what is posted by now; a reply sent after raise returns needs another run of the
    // queue.
    m_ui.run();
    return args->outcome;
  }

  ComPtr<fake::Environment> m_environment = fake::make<fake::Environment>();
  // Declared before the requests and the responder, so it is destroyed after them.
  UiQueue m_ui;
  std::shared_ptr<WebResourceRequests> m_requests;
  std::vector<bridge::HttpRequest> m_seen;
  // Filled only under Handling::keep_responder.
  std::optional<ProtocolResponder> m_responder;
  int m_foreign_calls_before = 0;
};

TEST_F(WebResourceRequestsTest, HandsTheRequestToItsProtocolAndAnswersWithTheReply) {
  make_requests(Handling::keep_responder);
  // The body starts with a zero byte and has an explicit length of 3: handled as a C string it
  // would arrive empty.
  const auto outcome = raise({.method = L"POST",
                              .uri = L"http://ipc.localhost/plugin%3Aopener%7Copen_url",
                              .headers = {{L"Origin", L"https://erp.quorix.app"}, {L"Content-Type", L"text/é"}},
                              .body = std::string("\0{}", 3)});
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].method, "POST");
  EXPECT_EQ(m_seen[0].url, "http://ipc.localhost/plugin%3Aopener%7Copen_url");
  // Sent as "Origin" and looked up in lower case: header names match whatever their case.
  EXPECT_EQ(m_seen[0].headers.find("origin"), "https://erp.quorix.app");
  // The single UTF-16 unit for é (U+00E9) arrives as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(m_seen[0].headers.find("Content-Type"), "text/\xC3\xA9");
  EXPECT_EQ(m_seen[0].body, std::string("\0{}", 3));
  EXPECT_EQ(m_seen[0].web_view_url, kShown) << "the requesting web view's origin comes from it";
  EXPECT_EQ(outcome->completions, 0) << "open until the reply";

  bridge::HttpResponse reply{.status = 200, .headers = {}, .body = "\"ok\""};
  reply.headers.append("Content-Type", "application/json");
  reply.headers.append("Quorix-Reply", "ok");
  (*m_responder)(std::move(reply));
  m_ui.run();
  ASSERT_TRUE(outcome->response);
  EXPECT_EQ(outcome->response->status, 200);
  EXPECT_EQ(outcome->response->reason, L"OK");
  // Lines are joined by CR LF, with none after the last.
  EXPECT_EQ(outcome->response->headers, L"Content-Type: application/json\r\nQuorix-Reply: ok");
  EXPECT_EQ(outcome->response->body, "\"ok\"");
  EXPECT_EQ(outcome->completions, 1);
}

TEST_F(WebResourceRequestsTest, AReplyFromAWorkerThreadUsesNoWebView2ObjectThere) {
  make_requests(Handling::keep_responder);
  const auto outcome = raise();
  // The worker is the last holder of the responder: it replies and lets it go there.
  std::thread worker([responder = std::exchange(m_responder, std::nullopt)]() mutable {
    (*responder)(bridge::HttpResponse{.status = 200, .headers = {}, .body = "[]"});
    responder.reset();
  });
  // Joined before the queue runs, so the zero completions below show that the worker only posted
  // its reply.
  worker.join();
  EXPECT_EQ(outcome->completions, 0) << "answered on the UI thread, not on the worker";
  m_ui.run();
  ASSERT_TRUE(outcome->response);
  EXPECT_EQ(outcome->response->body, "[]");
  EXPECT_EQ(outcome->completions, 1);
}

TEST_F(WebResourceRequestsTest, AReplyAfterTheWebViewHasGoneIsDropped) {
  make_requests(Handling::keep_responder);
  const auto outcome = raise();
  // Drops the test's only reference while the responder is still held, so the reply below finds no
  // requests object to answer through.
  m_requests.reset();
  (*m_responder)(bridge::HttpResponse{.status = 200, .headers = {}, .body = "[]"});
  m_ui.run();
  EXPECT_FALSE(outcome->response);
  EXPECT_EQ(outcome->completions, 0);
}

/// Every way a request can go unanswered or fail, and what the page gets then.
struct Case {
  const char* name;
  Handling handling = Handling::drop_responder;
  fake::RequestData request = {};
  bool gives_deferral = true;
  bool gives_request = true;
  // How many attempts to make a response fail in a row. With 1 the first attempt fails and a
  // second one gets through; 1000 outlasts every attempt.
  int response_failures = 0;
  /// The handler sees the request.
  bool handled = true;
  /// The status the page gets; nullopt when the request is held open.
  std::optional<int> status = 500;
  // Compared exactly; the default expects an empty body, as for a responder dropped without a
  // reply.
  std::string body;
  /// The response carries the CORS header that lets page code read it.
  bool readable = false;
  /// The request's deferral is completed (it has one to complete).
  bool completed = true;
};

// A row names only what differs from the defaults, which describe a dropped responder answered
// with 500. In the last row the stream hands out 10 of its 100 bytes and then fails, and the
// handler must not see that partial body.
const Case kCases[] = {
    {.name = "a responder released without a reply"},
    {.name = "a request for no protocol of the host",
     .request = {.uri = L"http://elsewhere.localhost/"},
     .handled = false},
    {.name = "a request that cannot be read", .gives_request = false, .handled = false},
    {.name = "a handler that fails",
     .handling = Handling::throw_after_taking_it,
     .body = "internal error",
     .readable = true},
    {.name = "a response that cannot be made", .response_failures = 1, .body = "internal error", .readable = true},
    {.name = "no deferral",
     .gives_deferral = false,
     .handled = false,
     .body = "internal error",
     .readable = true,
     .completed = false},
    {.name = "no response at all", .response_failures = 1000, .status = std::nullopt, .completed = false},
    {.name = "a body the runtime cannot hand over",
     .request = {.body = "{}", .content_fails = true},
     .handled = false,
     .body = "internal error",
     .readable = true},
    {.name = "a body whose read fails part-way",
     .request = {.body = std::string(100, 'b'), .read_fails_after = 10},
     .handled = false,
     .body = "internal error",
     .readable = true},
};

TEST_F(WebResourceRequestsTest, EveryRequestIsFinishedByTheHostAndNeverSentOn) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_seen.clear();
    // Set afresh for each row, since the row of 1000 leaves failures unused.
    m_environment->response_failures = c.response_failures;
    make_requests(c.handling);
    const auto outcome = raise(c.request, c.gives_deferral, c.gives_request);
    EXPECT_EQ(m_seen.size(), c.handled ? 1u : 0u);
    EXPECT_FALSE(outcome->sent_on) << "completed without a response";
    // With no response to give, the deferral stays uncompleted: completing it would send the
    // request on to the network.
    EXPECT_EQ(outcome->completions, c.completed ? 1 : 0);
    EXPECT_TRUE(outcome->released) << "answered or given up, the request holds no place in the table";
    if (!c.status) {
      EXPECT_FALSE(outcome->response);
      continue;
    }
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->status, *c.status);
    EXPECT_EQ(outcome->response->body, c.body);
    EXPECT_EQ(outcome->response->headers.find(L"Access-Control-Allow-Origin: *") != std::wstring::npos, c.readable)
        << outcome->response->headers;
  }
}

// The reading of request bodies, with a limit small enough for a test: a body past the
// real limit would cross the stand-in runtime's relay as 170 MiB of base64 text.
TEST_F(WebResourceRequestsTest, BodiesAreReadWithinTheLimitAndTheBudgetOrRefused) {
  constexpr std::size_t kLimit = 1000;
  struct BodyCase {
    const char* name;
    fake::RequestData request;
    // Bytes already taken from the budget of 2000. With 1900 held, a body of 300 would need 2200
    // and is refused, though it is well within the limit for one body.
    std::size_t held_by_others = 0;
    /// The refusal the page gets; nullopt when the handler sees the whole body.
    std::optional<int> refused;
    std::wstring_view reason = L"";
    // An upper bound. One byte past the limit is enough to tell that a body is too long, hence
    // 1001 for a body of 50000.
    std::size_t most_bytes_read;
  };
  const auto body = [](std::size_t size) { return std::string(size, 'b'); };
  const auto content_length = [](std::size_t size) {
    return std::vector<std::pair<std::wstring, std::wstring>>{{L"Content-Length", std::to_wstring(size)}};
  };
  const BodyCase cases[] = {
      {.name = "a body of the limit", .request = {.body = body(kLimit)}, .most_bytes_read = kLimit},
      {.name = "a stated size past the limit: refused before a byte is read",
       .request = {.body = body(kLimit + 1)},
       .refused = 413,
       .reason = L"Content Too Large",
       .most_bytes_read = 0},
      {.name = "no stated size: reading stops one byte past the limit",
       .request = {.body = body(50 * kLimit), .stat_fails = true},
       .refused = 413,
       .reason = L"Content Too Large",
       .most_bytes_read = kLimit + 1},
      {.name = "a stated size too small: still refused past the limit",
       .request = {.body = body(50 * kLimit), .stated_size = 10},
       .refused = 413,
       .reason = L"Content Too Large",
       .most_bytes_read = kLimit + 1},
      {.name = "a stated size too small: still read whole",
       .request = {.body = body(900), .stated_size = 10},
       .most_bytes_read = 900},
      {.name = "no stated size, a Content-Length past the limit",
       .request = {.headers = content_length(kLimit + 1), .body = body(kLimit + 1), .stat_fails = true},
       .refused = 413,
       .reason = L"Content Too Large",
       .most_bytes_read = 0},
      {.name = "no room left by the bodies in flight",
       .request = {.body = body(300)},
       .held_by_others = 1900,
       .refused = 503,
       .reason = L"Service Unavailable",
       .most_bytes_read = 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_seen.clear();
    BodyBudget budget(2 * kLimit);
    budget.force(c.held_by_others);
    make_requests(Handling::drop_responder, {.per_body = kLimit, .budget = &budget});
    const auto outcome = raise(c.request);
    // Copies of a request share this counter, so it shows what the streams made from the host's
    // copy handed out.
    EXPECT_LE(*c.request.bytes_read, c.most_bytes_read);
    EXPECT_EQ(budget.held(), c.held_by_others) << "every body's bytes are given back";
    // A body that was let through has no refusal to check; its responder was simply dropped.
    if (!c.refused) {
      ASSERT_EQ(m_seen.size(), 1u);
      EXPECT_EQ(m_seen[0].body, c.request.body);
      continue;
    }
    EXPECT_TRUE(m_seen.empty()) << "no handler sees a refused body";
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->response->status, *c.refused);
    EXPECT_EQ(outcome->response->reason, c.reason);
    EXPECT_EQ(outcome->response->body, c.refused == 413 ? kBodyTooLargeText : kBodiesOverBudgetText);
    EXPECT_NE(outcome->response->headers.find(L"Access-Control-Allow-Origin: *"), std::wstring::npos)
        << outcome->response->headers;
    // Without this header, page code could read only the few response headers that CORS exposes by
    // default.
    EXPECT_NE(outcome->response->headers.find(L"Access-Control-Expose-Headers: "), std::wstring::npos)
        << outcome->response->headers;
  }
}

}  // namespace
}  // namespace quorix::shell::win32

/*
 * Checks the HTTP endpoint through which pages call commands, using a harness that runs steps on
 * an event loop and sends requests to a web view. A request has its method, headers and key
 * checked, then its body is read by content type, and the command named by the path is dispatched.
 * Malformed requests get status 500 with a plain text; calls that reach dispatch get status 200,
 * with a header saying "ok" or "error". A call with a wrong key gets no response, and an exception
 * inside a command becomes an internal error.
 */
#include "bridge/invoke_endpoint.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"
#include "tests/support/diagnostics.hpp"

namespace quorix::bridge {
namespace {

using testing::BridgeHarness;
using testing::HeaderList;
using testing::invoke_post;

// The percent-encoded form of "/plugin:window|set_title"; %3A is the colon and %7C the bar.
constexpr std::string_view kSetTitle = "/plugin%3Awindow%7Cset_title";

// A missing header gives "(absent)", which keeps it apart from one that is present but empty.
std::string header(const HttpResponse& response, std::string_view name) {
  return std::string(response.headers.find(name).value_or("(absent)"));
}

/// Every response the endpoint produces lets any origin read it and its reply status.
void expect_cors(const HttpResponse& response) {
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
  // A browser hides most headers of a response from scripts of another origin unless they are
  // named here, and the reply status travels in such a header.
  EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), names::kResponseHeader);
}

/// Sends `request` to the main web view and returns the response it got at once.
HttpResponse answer(BridgeHarness& harness, HttpRequest request) {
  auto future = harness.send(std::move(request));
  auto response = testing::response_now(future);
  // Throws because the ASSERT macros need a function that returns void, and there is no response
  // to return here. Commands that reply later must therefore not be sent through this helper.
  if (!response) throw std::logic_error("the endpoint did not answer at once");
  return *std::move(response);
}

TEST(InvokeEndpoint, AnswersAPreflightWithAnEmptyBodyThatAllowsEveryHeader) {
  BridgeHarness harness;
  harness.run({[&] {
    auto request = invoke_post("/greet", harness.key());
    request.method = "OPTIONS";
    const auto response = answer(harness, std::move(request));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "");
    // The star admits the Quorix headers of the call that follows, without a list that has to be
    // kept up to date.
    EXPECT_EQ(header(response, "Access-Control-Allow-Headers"), "*");
    EXPECT_EQ(header(response, "Content-Type"), "(absent)");
    // No command has run, so there is no reply status to tell.
    EXPECT_EQ(header(response, names::kResponseHeader), "(absent)");
    expect_cors(response);
  }});
}

TEST(InvokeEndpoint, RefusesEveryMethodButPostAndOptions) {
  BridgeHarness harness;
  harness.run({[&] {
    // Method names are compared with their letter case, so "post" is refused like a method that
    // does not exist.
    for (const char* method : {"GET", "PUT", "DELETE", "post", "HEAD", ""}) {
      auto request = invoke_post("/greet", harness.key());
      request.method = method;
      const auto response = answer(harness, std::move(request));
      EXPECT_EQ(response.status, 405) << method;
      EXPECT_EQ(response.body, "only POST and OPTIONS are allowed") << method;
      EXPECT_EQ(header(response, "Content-Type"), "text/plain") << method;
      expect_cors(response);
    }
  }});
}

TEST(InvokeEndpoint, AnswersForAWebViewThatIsGoneThatItCannotReachIt) {
  BridgeHarness harness({"second"});
  shell::ProtocolHandler kept;
  harness.run({[&] {
                 // The handler is fetched while the web view still exists; it is the one thing
                 // that outlives it. The close is only requested in this step, so the request is
                 // sent in the next one, when the web view is gone.
                 kept = harness.protocol("second", names::kIpcProtocol);
                 harness.backend().request_close("second");
               },
               [&] {
                 // The kept handler is called directly, as the harness would otherwise address a
                 // web view that no longer exists.
                 auto future = BridgeHarness::send_to(kept, invoke_post("/greet", harness.key()));
                 const auto response = testing::response_now(future);
                 ASSERT_TRUE(response);
                 EXPECT_EQ(response->status, 500);
                 EXPECT_EQ(response->body, "failed to acquire webview reference");
                 EXPECT_EQ(header(*response, "Content-Type"), "text/plain");
                 expect_cors(*response);
               }});
}

TEST(InvokeEndpoint, RefusesMalformedRequestsWithTheFirstFailingChecksText) {
  struct Case {
    const char* what;
    HeaderList changes;
    std::string body;
    std::string expected;
  };
  const std::optional<std::string> absent;
  // Runs the same parser on the same body, so the expected text is the library's own message,
  // whatever its wording. A body that parses would give its JSON back and fail the comparison.
  const auto json_error = [](const std::string& body) {
    try {
      return nlohmann::json::parse(body).dump();
    } catch (const nlohmann::json::exception& error) {
      return std::string(error.what());
    }
  };
  // The combined cases pin the order of checks. A malformed content type is reported before a
  // missing key, a missing key before a missing callback, the Origin before the callback, the
  // callback before the error callback, and that before the body. A well-formed type that is not
  // supported is reported even when the key is wrong. For numbers, 4294967296 is one more than 32
  // bits hold, so it counts as not numeric.
  const Case cases[] = {
      {"media type without subtype", {{"Content-Type", "json"}}, "{}", "unknown content type"},
      {"media type with a broken parameter", {{"Content-Type", "application/json; charset"}}, "{}",
       "unknown content type"},
      {"no invoke key", {{"Quorix-Invoke-Key", absent}}, "{}", "missing Quorix-Invoke-Key header"},
      {"unreadable invoke key", {{"Quorix-Invoke-Key", "key\x7F"}}, "{}",
       "Quorix invoke key header value must be a string"},
      {"no Origin", {{"Origin", absent}}, "{}", "missing Origin header"},
      {"unreadable Origin", {{"Origin", "https://erp.example.test\xC3\xA9"}}, "{}",
       "Origin header value must be a string"},
      {"opaque Origin", {{"Origin", "null"}}, "{}", "Origin header is not a valid URL"},
      {"relative Origin", {{"Origin", "erp.example.test"}}, "{}", "Origin header is not a valid URL"},
      {"no callback", {{"Quorix-Callback", absent}}, "{}", "missing Quorix-Callback header"},
      {"unreadable callback", {{"Quorix-Callback", "1\n"}}, "{}", "Quorix callback header value must be a string"},
      {"empty callback", {{"Quorix-Callback", ""}}, "{}", "Quorix callback header value must be a numeric string"},
      {"negative callback", {{"Quorix-Callback", "-1"}}, "{}",
       "Quorix callback header value must be a numeric string"},
      {"hexadecimal callback", {{"Quorix-Callback", "0x10"}}, "{}",
       "Quorix callback header value must be a numeric string"},
      {"callback too large", {{"Quorix-Callback", "4294967296"}}, "{}",
       "Quorix callback header value must be a numeric string"},
      {"two plus signs", {{"Quorix-Callback", "++7"}}, "{}", "Quorix callback header value must be a numeric string"},
      {"no error callback", {{"Quorix-Error", absent}}, "{}", "missing Quorix-Error header"},
      {"unreadable error callback", {{"Quorix-Error", "\x01"}}, "{}", "Quorix error header value must be a string"},
      {"error callback not a number", {{"Quorix-Error", "two"}}, "{}",
       "Quorix error header value must be a numeric string"},
      {"JSON with a charset", {{"Content-Type", "application/json; charset=utf-8"}}, "{}",
       "content type application/json; charset=utf-8 is not implemented"},
      {"plain text", {{"Content-Type", "Text/Plain"}}, "{}", "content type Text/Plain is not implemented"},
      {"unreadable JSON", {}, "{\"a\": ", json_error("{\"a\": ")},
      {"JSON with a trailing comma", {}, "[1,]", json_error("[1,]")},
      // First failure wins.
      {"no invoke key and no callback", {{"Quorix-Invoke-Key", absent}, {"Quorix-Callback", absent}}, "{}",
       "missing Quorix-Invoke-Key header"},
      {"bad content type and no invoke key", {{"Content-Type", "nonsense"}, {"Quorix-Invoke-Key", absent}}, "{}",
       "unknown content type"},
      {"bad Origin and bad callback", {{"Origin", "null"}, {"Quorix-Callback", "x"}}, "{}",
       "Origin header is not a valid URL"},
      {"bad callback and bad error", {{"Quorix-Callback", "x"}, {"Quorix-Error", absent}}, "{",
       "Quorix callback header value must be a numeric string"},
      {"bad error and bad body", {{"Quorix-Error", "x"}}, "{", "Quorix error header value must be a numeric string"},
      {"unsupported type and bad key", {{"Content-Type", "text/plain"}, {"Quorix-Invoke-Key", "wrong"}}, "{",
       "content type text/plain is not implemented"},
  };
  BridgeHarness harness;
  harness.run({[&] {
    for (const auto& c : cases) {
      const auto response = answer(harness, invoke_post(kSetTitle, harness.key(), c.changes, c.body));
      EXPECT_EQ(response.status, 500) << c.what;
      EXPECT_EQ(response.body, c.expected) << c.what;
      EXPECT_EQ(header(response, "Content-Type"), "text/plain") << c.what;
      // These refusals concern the request itself and not a command's outcome, so they carry no
      // reply status.
      EXPECT_EQ(header(response, names::kResponseHeader), "(absent)") << c.what;
      expect_cors(response);
    }
  }});
}

TEST(InvokeEndpoint, AnswersRefusedAndUnknownCallsWithAFailureReply) {
  struct Case {
    std::string path;
    HeaderList changes;
    const char* expected;
  };
  // The path may come encoded or plain, and its query is not part of the command's name. In
  // "/caf%C3%A9%FF" the first two escapes form a valid character, while %FF is not UTF-8 and
  // becomes the replacement character, EF BF BD.
  const Case cases[] = {
      {std::string(kSetTitle), {}, "\"Command plugin:window|set_title not allowed by ACL\""},
      {"/plugin:window|set_title", {}, "\"Command plugin:window|set_title not allowed by ACL\""},
      {"/plugin%3Atray%7Cshow?cache=1", {}, "\"Command plugin:tray|show not allowed by ACL\""},
      {"/greet", {}, "\"Command greet not found\""},
      {"/greet", {{"Origin", "https://elsewhere.example"}}, "\"Command greet not allowed by ACL\""},
      {"/caf%C3%A9%FF", {}, "\"Command caf\xC3\xA9\xEF\xBF\xBD not found\""},
      // A callback with a plus sign is a number; the call gets as far as dispatch.
      {"/greet", {{"Quorix-Callback", "+7"}, {"Quorix-Error", "4294967295"}}, "\"Command greet not found\""},
      // Unreadable content types are read as bytes; the refusal comes first.
      {"/greet", {{"Content-Type", "application/json\x01"}}, "\"Command greet not found\""},
  };
  BridgeHarness harness;
  harness.run({[&] {
    for (const auto& c : cases) {
      const auto response = answer(harness, invoke_post(c.path, harness.key(), c.changes));
      // A refused command is still a completed exchange: the status is 200, and the failure shows
      // in the reply header and the JSON body.
      EXPECT_EQ(response.status, 200) << c.path;
      EXPECT_EQ(response.body, c.expected) << c.path;
      EXPECT_EQ(header(response, "Content-Type"), "application/json") << c.path;
      EXPECT_EQ(header(response, names::kResponseHeader), "error") << c.path;
      expect_cors(response);
    }
  }});
}

TEST(InvokeEndpoint, ReadsTheBodyByContentTypeAndRepliesWithTheCommandsResultUnchanged) {
  struct Case {
    const char* what;
    HeaderList changes;
    std::string path;
    std::string body;
    std::string expected_type;
    std::string expected_body;
  };
  const std::optional<std::string> absent;
  // The length of 5 keeps the leading NUL. These bytes are not valid JSON either, so a parse error
  // would show if they were read as such.
  const std::string binary("\x00\x01\xFF\r\n", 5);
  // The double space in "[1, 2,  3]" must survive, which shows that a JSON result is passed on as
  // text and not parsed and written again. An empty JSON body acts as an object without keys, so
  // the command reports a missing key instead of a parse error. A request without a content type
  // is read as bytes, just like an octet-stream, and the probe's commands then fail because bytes
  // have no keys.
  const Case cases[] = {
      {"JSON", {}, "/plugin:probe|json", R"({"text": "[1, 2,  3]"})", "application/json", "[1, 2,  3]"},
      {"JSON in capitals", {{"Content-Type", "APPLICATION/JSON"}}, "/plugin:probe|json", R"({"text": "\"hi\""})",
       "application/json", "\"hi\""},
      {"bytes", {}, "/plugin:probe|bytes", nlohmann::json({{"data", "a\u0001b"}}).dump(), "application/octet-stream",
       "a\x01" "b"},
      {"empty JSON body", {}, "/plugin:probe|json", "", "application/json",
       "\"command json missing required key text\""},
      {"no content type", {{"Content-Type", absent}}, "/plugin:probe|json", binary, "application/json",
       "\"command json expected a value for key text but the IPC call used a bytes payload\""},
      {"octet-stream", {{"Content-Type", "Application/Octet-Stream"}}, "/plugin:probe|bytes", binary,
       "application/json", "\"command bytes expected a value for key data but the IPC call used a bytes payload\""},
  };
  BridgeHarness harness;
  harness.run({[&] {
    for (const auto& c : cases) {
      const auto response = answer(harness, invoke_post(c.path, harness.key(), c.changes, c.body));
      EXPECT_EQ(response.status, 200) << c.what;
      EXPECT_EQ(header(response, "Content-Type"), c.expected_type) << c.what;
      EXPECT_EQ(response.body, c.expected_body) << c.what;
    }
  }});
}

TEST(InvokeEndpoint, SuccessRepliesSayOkAndFailuresSayError) {
  BridgeHarness harness;
  harness.run({[&] {
    const auto ok = answer(harness, invoke_post("/plugin:probe|json", harness.key(), {}, R"({"text": "{}"})"));
    EXPECT_EQ(header(ok, names::kResponseHeader), "ok");
    expect_cors(ok);
    const auto bytes = answer(harness, invoke_post("/plugin:probe|bytes", harness.key(), {}, R"({"data": "x"})"));
    EXPECT_EQ(header(bytes, names::kResponseHeader), "ok");
    // The body has no "text" key, so the command fails while reading its argument.
    const auto failed = answer(harness, invoke_post("/plugin:probe|json", harness.key(), {}, "{}"));
    EXPECT_EQ(header(failed, names::kResponseHeader), "error");
  }});
}

TEST(InvokeEndpoint, AFailureValueThatIsNotJsonFailsWithTheWritersMessage) {
  BridgeHarness harness;
  harness.run({[&] {
    const auto response = answer(harness, invoke_post("/plugin:probe|broken", harness.key()));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(header(response, names::kResponseHeader), "error");
    // The body must still parse as JSON: the writer's message takes the place of the value that
    // could not be written, and it comes as a JSON string.
    const auto value = nlohmann::json::parse(response.body);
    ASSERT_TRUE(value.is_string()) << response.body;
    EXPECT_NE(value.get<std::string>().find("invalid UTF-8 byte"), std::string::npos) << response.body;
  }});
}

TEST(InvokeEndpoint, ACallWithAKeyThatDiffersByOneCharacterGetsNoResponseAtAll) {
  BridgeHarness harness;
  harness.run({[&] {
    auto wrong = harness.key();
    // Picks a character that is sure to differ from the present one and leaves the length alone,
    // so a comparison of lengths cannot be what refuses the key.
    wrong.back() = wrong.back() == 'x' ? 'y' : 'x';
    std::future<HttpResponse> future;
    const auto diagnostics = testing::standard_error_of([&] {
      // %0A decodes to a line break, which would start a second line in the diagnostics if it were
      // written as it is; the count below allows just one.
      future = harness.send(invoke_post("/plugin%3Aprobe%7Cjson%0Aforged line", wrong, {}, R"({"text": "1"})"));
    });
    // Dropped means that no answer can come any more, which is different from one that is merely
    // not there yet.
    EXPECT_TRUE(testing::dropped(future)) << "the responder is released unanswered";
    EXPECT_EQ(harness.probe().runs, 0) << "nothing runs";
    EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
    EXPECT_EQ(diagnostics.find(harness.key()), std::string::npos) << "the expected key is never shown";

    // The same command with the right key is answered, so a dropped call does not affect the ones
    // after it.
    auto right = harness.send(invoke_post("/plugin%3Aprobe%7Cjson", harness.key(), {}, R"({"text": "1"})"));
    const auto response = testing::response_now(right);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "1");
  }});
}

TEST(InvokeEndpoint, ACallWithoutTheRunsKeyIsAnsweredByItsHeadAloneWhateverItsBody) {
  // JSON that breaks off in the middle shows whether the body was read: if it was, the answer is a
  // parse error.
  constexpr std::string_view kUnreadableJson = "{\"a\": ";
  BridgeHarness harness;
  harness.run({[&] {
    auto wrong = harness.key();
    // Here the first character is changed, where the test above changes the last.
    wrong.front() = wrong.front() == 'x' ? 'y' : 'x';
    const auto diagnostics = testing::standard_error_of([&] {
      auto dropped = harness.send(invoke_post(kSetTitle, wrong, {}, std::string(kUnreadableJson)));
      EXPECT_TRUE(testing::dropped(dropped)) << "a wrong key drops the call before its body is read";
    });
    EXPECT_NE(diagnostics.find("whose invoke key did not match"), std::string::npos) << diagnostics;

    // The answer names the missing header although the body is broken as well, so the body played
    // no part in it.
    const auto keyless = answer(harness, invoke_post(kSetTitle, harness.key(), {{"Quorix-Invoke-Key", std::nullopt}},
                                                     std::string(kUnreadableJson)));
    EXPECT_EQ(keyless.body, "missing Quorix-Invoke-Key header");

    // The counterpart to the two calls above: with the right key the same body is read, and its
    // parse error comes back.
    const auto keyed = answer(harness, invoke_post(kSetTitle, harness.key(), {}, std::string(kUnreadableJson)));
    EXPECT_EQ(keyed.status, 500);
    EXPECT_NE(keyed.body.find("parse error"), std::string::npos) << "the run's key has its body read: " << keyed.body;
  }});
}

TEST(InvokeEndpoint, AFailureInsideTheHostAnswersInternalErrorAndTheClientGoesOn) {
  struct Case {
    const char* what;
    std::string_view path;
  };
  const Case cases[] = {
      {"a command with a fault", "/plugin%3Aprobe%7Cfault"},
      {"a command that runs out of memory", "/plugin%3Aprobe%7Cexhaust"},
  };
  BridgeHarness harness;
  std::string diagnostics;
  harness.run({[&] {
    // One capture covers both calls, so the count below expects a line for each of the two.
    diagnostics = testing::standard_error_of([&] {
      for (const auto& c : cases) {
        const auto response = answer(harness, invoke_post(c.path, harness.key()));
        EXPECT_EQ(response.status, 500) << c.what;
        EXPECT_EQ(response.body, "internal error") << c.what;
        EXPECT_EQ(header(response, "Content-Type"), "text/plain") << c.what;
        expect_cors(response);
      }
    });
    // A normal call after the two failures shows that the exceptions did not stop the loop or the
    // endpoint.
    const auto next = answer(harness, invoke_post("/plugin%3Aprobe%7Cjson", harness.key(), {}, R"({"text": "1"})"));
    EXPECT_EQ(next.body, "1") << "the next call is served as usual";
  }});
  // harness.run has checked that the loop went on to its normal end, with status 0.
  EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 2) << diagnostics;
  // The exception's own message goes to the diagnostics, while the page is told just "internal
  // error".
  EXPECT_NE(diagnostics.find("the probe's fault"), std::string::npos) << diagnostics;
}

TEST(InvokeEndpoint, ACommandMayReplyLaterFromAWorkerThread) {
  BridgeHarness harness;
  std::future<HttpResponse> future;
  // The step only sends the call and stores the future, which is declared outside so that it
  // outlives the loop. The worker may reply after the step, or even after the loop, has ended.
  harness.run({[&] { future = harness.send(invoke_post("/plugin:probe|later", harness.key())); }});
  // The wait has a limit, so a reply that never comes fails the test instead of blocking it
  // forever.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto response = future.get();
  EXPECT_EQ(response.body, "\"done\"");
  EXPECT_EQ(header(response, names::kResponseHeader), "ok");
}

}  // namespace
}  // namespace quorix::bridge

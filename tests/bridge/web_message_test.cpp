/*
 * Posts web messages to a host and checks the scripts that come back to the page: runCallback for
 * a reply, console.error for a message that cannot be answered, and nothing for a call with a
 * wrong key or for a web view that is gone. Most tests give BridgeHarness a list of steps that
 * share the test's locals by reference; an early step posts, and a later one reads the collected
 * scripts and the probe's run count. Two tests call read_web_message directly, to look at the
 * parsed call or the error text.
 */
#include "bridge/web_message.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"
#include "tests/support/diagnostics.hpp"

namespace quorix::bridge {
namespace {

using nlohmann::json;
using testing::BridgeHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A well-formed web message for `command`, changed by `change` before it is written.
std::string message(const std::string& key, std::string_view command,
                    const std::function<void(json&)>& change = [](json&) {}) {
  // Success is callback 1 and failure is callback 2, so the number in an expected script tells
  // which way a call ended. The change runs before the text is written and may remove a required
  // member or give it a wrong type.
  json text = {{"cmd", command}, {"callback", 1}, {"error", 2}, {"payload", json::object()},
               {names::kInvokeKeyField, key}};
  change(text);
  return text.dump();
}

// The value goes in as script text without quoting, so a string must bring its own quotes:
// callback(2, R"("no")") ends in runCallback(2, "no").
std::string callback(std::uint32_t id, std::string_view value) {
  return "window.__QUORIX_BRIDGE__.runCallback(" + std::to_string(id) + ", " + std::string(value) + ")";
}

// Writing the text as a JSON string adds the quotes and escapes line breaks, so a report that
// contains one still makes a valid script.
std::string console_error(std::string_view text) { return "console.error(" + json(text).dump() + ")"; }

/// A JSON array text of exactly `size` bytes that holds a backslash, single quotes and a
/// line break.
std::string json_array_of_size(std::size_t size) {
  std::string text = "[\n" R"("it's", "a \\ b", ")";
  // The 2 leaves room for the closing quote and bracket. The opening part is 21 bytes, so a size
  // of 10240 gets 10217 fillers. The size must be at least 23, or the unsigned subtraction wraps
  // around.
  text += std::string(size - text.size() - 2, 'x');
  text += "\"]";
  return text;
}

/// `text` as a single-quoted script string holds it: a backslash before every backslash
/// and single quote, line feeds as "\n".
std::string single_quoted(std::string_view text) {
  std::string out;
  // Written out here instead of calling ScriptBuilder, so that the expected text does not depend
  // on the code under test.
  for (const char c : text) {
    if (c == '\\' || c == '\'') out += {'\\', c};
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

TEST(WebMessage, AnUnreadableMessageIsReportedInThePageConsoleAndGetsNoReply) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& key)> text;
    std::string report;
  };
  // The inner function captures the change by value because it is stored in the table and runs
  // after this call has returned.
  const auto changed = [](std::function<void(json&)> change) {
    return [change](const std::string& key) { return message(key, "plugin:probe|json", change); };
  };
  // Takes the expected wording from the JSON library itself, so the test compares against whatever
  // that library reports for the same text.
  const auto parse_error = [](const std::string& text) {
    try {
      return json::parse(text).dump();
    } catch (const json::exception& error) {
      return std::string(error.what());
    }
  };
  // Each row spoils one thing in a message that would otherwise read, so the report can name just
  // that member. 4294967296 is one more than 32 bits hold. The header row with a line break
  // expects it raw in the report; console_error escapes it later.
  const Case cases[] = {
      {"not JSON", [](const std::string&) { return std::string("{cmd:"); }, parse_error("{cmd:")},
      {"not an object", [](const std::string&) { return std::string("[1]"); },
       "invalid web message: not a JSON object"},
      {"no invoke-key field", changed([](json& m) { m.erase(names::kInvokeKeyField); }),
       "invalid web message: `__QUORIX_KEY__` is missing"},
      {"invoke key not a string", changed([](json& m) { m[names::kInvokeKeyField] = 5; }),
       "invalid web message: `__QUORIX_KEY__` must be a string"},
      {"no cmd", changed([](json& m) { m.erase("cmd"); }), "invalid web message: `cmd` is missing"},
      {"cmd not a string", changed([](json& m) { m["cmd"] = json::array(); }),
       "invalid web message: `cmd` must be a string"},
      {"callback as text", changed([](json& m) { m["callback"] = "1"; }),
       "invalid web message: `callback` must be an unsigned 32-bit number"},
      {"negative callback", changed([](json& m) { m["callback"] = -1; }),
       "invalid web message: `callback` must be an unsigned 32-bit number"},
      {"callback too large", changed([](json& m) { m["callback"] = 4294967296; }),
       "invalid web message: `callback` must be an unsigned 32-bit number"},
      {"fractional error", changed([](json& m) { m["error"] = 1.5; }),
       "invalid web message: `error` must be an unsigned 32-bit number"},
      {"no error", changed([](json& m) { m.erase("error"); }), "invalid web message: `error` is missing"},
      {"no payload", changed([](json& m) { m.erase("payload"); }), "invalid web message: `payload` is missing"},
      {"options a string", changed([](json& m) { m["options"] = "x"; }),
       "invalid web message: `options` must be an object or null"},
      {"headers an array", changed([](json& m) { m["options"] = {{"headers", json::array()}}; }),
       "invalid web message: `options.headers` must be an object"},
      {"header value a number", changed([](json& m) { m["options"] = {{"headers", {{"X-A", 1}}}}; }),
       "invalid web message: `options.headers.X-A` must be a string"},
      {"header name with a space", changed([](json& m) { m["options"] = {{"headers", {{"bad name", "x"}}}}; }),
       "invalid header `bad name` `x`"},
      {"header value with a line break", changed([](json& m) { m["options"] = {{"headers", {{"X-A", "a\nb"}}}}; }),
       "invalid header `X-A` `a\nb`"},
      {"blocked flag as text",
       changed([](json& m) { m["options"] = {{"customProtocolIpcBlocked", "true"}}; }),
       "invalid web message: `options.customProtocolIpcBlocked` must be a boolean"},
  };
  BridgeHarness harness;
  harness.run({[&] {
                 // The texts are made here because they need the harness's key. With the right key
                 // in place, the fault under test is what stops the message.
                 for (const auto& c : cases) harness.post_message(c.text(harness.key()));
               },
               [&] {
                 // One script for each message, in posting order, lets the loop below match them
                 // by index. The size is asserted first because a shorter list would be read past
                 // its end.
                 ASSERT_EQ(harness.scripts().size(), std::size(cases));
                 for (std::size_t i = 0; i < std::size(cases); ++i) {
                   EXPECT_EQ(harness.scripts()[i], console_error(cases[i].report)) << cases[i].what;
                 }
                 EXPECT_EQ(harness.probe().runs, 0);
               }});
}

// The JSON library stops reading at a NUL byte; the message does not end there. WebView2
// hands the host such a message whole as JSON text, GTK as it is: both read it to its end.
TEST(WebMessage, AMessageFollowedByANulAndMoreIsNotJsonAndGetsNoReply) {
  BridgeHarness harness;
  harness.run({[&] {
                 // Kept in a variable so that the same text can be posted twice: with a tail it
                 // must fail, and alone it must run. This shows that the tail is the cause.
                 const auto well_formed = message(harness.key(), "plugin:probe|json",
                                                  [](json& m) { m["payload"] = {{"text", "1"}}; });
                 // The NUL is added as a one-character string, since appending the literal "\0"
                 // would add nothing.
                 harness.post_message(well_formed + std::string(1, '\0') + "junk");
                 harness.post_message(well_formed);
               },
               harness.until([&] { return harness.scripts().size() == 2; }),
               [&] {
                 const auto& report = harness.scripts()[0];
                 // Just the start and the end are compared, because the position that the parser
                 // names in between depends on the length of the message.
                 EXPECT_TRUE(report.starts_with("console.error(\"[json.exception.parse_error.101]")) << report;
                 EXPECT_TRUE(report.ends_with("<U+0000>'; expected end of input\")")) << report;
                 EXPECT_EQ(harness.scripts()[1], callback(1, "1"));
                 // One run for two messages: the start of the first one was not executed as a call
                 // of its own.
                 EXPECT_EQ(harness.probe().runs, 1);
               }});
}

// The headers are checked as the library's object would hold them: the last of each
// name, in the order of the names.
TEST(WebMessage, ChecksTheOptionsHeadersLastOfEachNameInNameOrder) {
  struct Case {
    const char* headers;
    std::string problem;  // empty: the message reads
    const char* x_a;      // the X-A header of a message that reads
  };
  const Case cases[] = {
      {R"({"X-A":"a\nb","X-A":"ok"})", "", "ok"},
      {R"({"X-A":"ok","X-A":"a\nb"})", "invalid header `X-A` `a\\nb`", nullptr},
      {R"({"b c":"x","a b":"y"})", "invalid header `a b` `y`", nullptr},
      {R"({"X-B":1,"X-A":"a\nb"})", "invalid header `X-A` `a\\nb`", nullptr},
      {R"({"X-A":"a\nb","X-B":1})", "invalid header `X-A` `a\\nb`", nullptr},
      {R"({"X-C":"\r","X-B":1})", "invalid web message: `options.headers.X-B` must be a string", nullptr},
      {R"({"X-\u0041":"\r"})", "invalid header `X-A` `\\r`", nullptr},
      {R"({"X-A":1,"X-A":"fine","X-B":"x","X-B":"y\r"})", "invalid header `X-B` `y\\r`", nullptr},
      {R"({"X-A":"1","X-\u0041":"2"})", "", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    // Put together as text because a json object holds a name once, and the repeated names would
    // be lost before the reader saw them.
    const std::string text = R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"headers":)" +
                             std::string(c.headers) + R"(},")" + std::string(names::kInvokeKeyField) + R"(":"k"})";
    const auto read = read_web_message(text, "https://erp.example/");
    if (c.problem.empty()) {
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(read->call.headers.find("X-A").value_or(""), c.x_a);
    } else {
      ASSERT_FALSE(read);
      // The table writes line breaks as JSON escapes, so the expected text is decoded first: a\nb
      // becomes three characters with a real line feed in the middle.
      EXPECT_EQ(read.error(), json::parse('"' + c.problem + '"').get<std::string>());
    }
  }
}

TEST(WebMessage, TheReportOfAnOversizedUnreadableMessageQuotesOnlyItsStart) {
  // The parser's error quotes the unterminated string it stopped in: all 8 MiB of it.
  const std::string text = "{\"cmd\":\"" + std::string(8 << 20, 'a');
  BridgeHarness harness;
  harness.run({[&] { harness.post_message(text); },
               [&] {
                 ASSERT_EQ(harness.scripts().size(), 1u);
                 const auto& script = harness.scripts()[0];
                 // On failure just the first 80 characters are printed, so a script that did quote
                 // the message would not flood the log.
                 EXPECT_TRUE(script.starts_with("console.error(\"[json.exception.parse_error")) << script.substr(0, 80);
                 EXPECT_LT(script.size(), 1024u);
               }});
}

TEST(WebMessage, ReadsOptionsThatAreAbsentNullOrComplete) {
  const auto read = [](std::function<void(json&)> change) {
    return read_web_message(message("k", "c", change), "https://erp.example/");
  };
  // Null options count as no options: no headers, and the custom protocol is not taken as blocked.
  const auto plain = read([](json& m) { m["options"] = nullptr; });
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->call.headers.empty());
  EXPECT_FALSE(plain->custom_protocol_blocked);

  // Sets every optional part at once, with the callback at the top of its 32-bit range. The
  // headers are looked up below in a different case than they were written, which must make no
  // difference.
  const auto full = read([](json& m) {
    m["callback"] = 4294967295u;
    m["payload"] = {1, "two"};
    m["options"] = {{"headers", {{"X-One", "1"}, {"x-two", "caf\u00e9"}}}, {"customProtocolIpcBlocked", true}};
  });
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->call.command, "c");
  EXPECT_EQ(full->call.callback, 4294967295u);
  EXPECT_EQ(full->call.error, 2u);
  EXPECT_EQ(full->call.body, InvokeBody(json({1, "two"})));
  EXPECT_EQ(full->call.headers.find("x-one").value_or(""), "1");
  EXPECT_EQ(full->call.headers.find("X-Two").value_or(""), "caf\u00e9");
  EXPECT_TRUE(full->custom_protocol_blocked);
  // Reading hands the key on without judging it: "k" is accepted here, and a wrong key is turned
  // down later, when the message is handled by the host.
  EXPECT_EQ(full->call.invoke_key, "k");
}

TEST(WebMessage, RefusedAndUnknownCallsRunTheErrorCallbackWithTheFailureText) {
  BridgeHarness harness;
  harness.run({[&] {
                 // The access check comes before the lookup. From the app's own page "greet"
                 // passes it and is then not found, while the same command from another site is
                 // already refused as not allowed.
                 harness.post_message(message(harness.key(), "plugin:window|set_title"));
                 harness.post_message(message(harness.key(), "greet"));
                 harness.post_message(message(harness.key(), "greet"), "https://elsewhere.example/page");
                 // The callback numbers are readable here, yet the answer is a console error:
                 // without a URL that parses there is no origin to check the call against.
                 harness.post_message(message(harness.key(), "greet"), "::not a url::");
               },
               [&] {
                 EXPECT_THAT(harness.scripts(),
                             ElementsAre(callback(2, R"("Command plugin:window|set_title not allowed by ACL")"),
                                         callback(2, R"("Command greet not found")"),
                                         callback(2, R"("Command greet not allowed by ACL")"),
                                         console_error("invalid web message: the posting document's URL does not "
                                                       "parse")));
               }});
}

TEST(WebMessage, ACallWithAWrongKeyGetsNoScriptAndOneLineOnStandardError) {
  BridgeHarness harness;
  std::string diagnostics;
  harness.run({[&] {
                 diagnostics = testing::standard_error_of([&] {
                   // The wrong key is the right one plus a letter, so a comparison that stopped at
                   // the shorter length would accept it. The payload is complete, so the probe
                   // would run if the key were accepted.
                   harness.post_message(message(harness.key() + "x", "plugin:probe|json", [](json& m) {
                     m["payload"] = {{"text", "1"}};
                   }));
                 });
               },
               [&] {
                 // Not even the error callback runs: the page gets no sign that the call arrived.
                 EXPECT_THAT(harness.scripts(), IsEmpty());
                 EXPECT_EQ(harness.probe().runs, 0);
                 EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
                 // The posted key contains the right one, so this search also catches a diagnostic
                 // that echoes the wrong key.
                 EXPECT_EQ(diagnostics.find(harness.key()), std::string::npos);
               }});
}

TEST(WebMessage, AFailureInsideTheHostIsOneConsoleErrorAndTheClientGoesOn) {
  BridgeHarness harness;
  std::string diagnostics;
  harness.run({[&] {
                 diagnostics = testing::standard_error_of([&] {
                   // Both commands fail inside the host. The page sees the same short text for
                   // both, and its error callback does not run.
                   for (const char* command : {"plugin:probe|fault", "plugin:probe|exhaust"}) {
                     harness.post_message(message(harness.key(), command));
                   }
                 });
                 // Posted outside the capture, so its output is not part of the count below. Its
                 // reply shows that the host still works after the two failures.
                 harness.post_message(message(harness.key(), "plugin:probe|json", [](json& m) {
                   m["payload"] = {{"text", "1"}};
                 }));
               },
               [&] {
                 EXPECT_THAT(harness.scripts(), ElementsAre(console_error("internal error"),
                                                            console_error("internal error"), callback(1, "1")));
               }});
  // One line for each failure. The text was filled during the first step, so it is complete once
  // run has returned.
  EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 2) << diagnostics;
}

TEST(WebMessage, RepliesInlineOrThroughAOneShotChannelByTheMayStreamRule) {
  struct Case {
    const char* what;
    std::string command;
    json payload;
    bool blocked;
    std::string expected;
  };
  // The two sizes sit on either side of the limit: 10240 bytes still go into the script as they
  // are, and one byte more is wrapped in JSON.parse with its quotes, backslashes and line break
  // escaped.
  const auto big_array = json_array_of_size(10241);
  const auto limit_array = json_array_of_size(10240);
  // No row here ends in a channel: the reply is small, not an object or array, or the custom
  // protocol is blocked. Blocking also changes how bytes arrive: "ab" is a plain array [97,98]
  // when blocked and an ArrayBuffer otherwise. A failure value that cannot be written as JSON is
  // replaced by the library's error text, so the page still gets its error callback.
  const Case cases[] = {
      {"blocked, array of 10241 bytes", "plugin:probe|json", {{"text", big_array}}, true,
       callback(1, "JSON.parse('" + single_quoted(big_array) + "')")},
      {"blocked, array of 10240 bytes", "plugin:probe|json", {{"text", limit_array}}, true,
       callback(1, limit_array)},
      {"streaming, a JSON string", "plugin:probe|json", {{"text", R"("it's")"}}, false, callback(1, R"("it's")")},
      {"streaming, a number", "plugin:probe|json", {{"text", "42"}}, false, callback(1, "42")},
      {"streaming, a small object", "plugin:probe|json", {{"text", R"({"a":1})"}}, false,
       callback(1, R"({"a":1})")},
      {"streaming, small bytes", "plugin:probe|bytes", {{"data", "ab"}}, false,
       callback(1, "new Uint8Array([97,98]).buffer")},
      {"blocked, bytes", "plugin:probe|bytes", {{"data", "ab"}}, true, callback(1, "[97,98]")},
      {"blocked, no bytes", "plugin:probe|bytes", {{"data", ""}}, true, callback(1, "[]")},
      {"a failure value that is not JSON", "plugin:probe|broken", json::object(), false,
       callback(2, R"("[json.exception.type_error.316] invalid UTF-8 byte at index 4: 0xFF")")},
      {"a missing argument", "plugin:probe|json", json::object(), false,
       callback(2, R"("command json missing required key text")")},
  };
  BridgeHarness harness;
  harness.run({[&] {
                 for (const auto& c : cases) {
                   harness.post_message(message(harness.key(), c.command, [&](json& m) {
                     m["payload"] = c.payload;
                     // Standing in for the page, which tells the host with this flag whether a
                     // reply may be fetched over the custom protocol.
                     m["options"] = {{"customProtocolIpcBlocked", c.blocked}};
                   }));
                 }
               },
               [&] {
                 ASSERT_EQ(harness.scripts().size(), std::size(cases));
                 for (std::size_t i = 0; i < std::size(cases); ++i) {
                   EXPECT_EQ(harness.scripts()[i], cases[i].expected) << cases[i].what;
                 }
               }});
}

TEST(WebMessage, ALargeObjectResultGoesThroughAOneShotChannelAndIsFetchedOnce) {
  // The 12 is the frame around the filler: ten characters before it and two after. The total of
  // 20000 is well above the 10240-byte limit for inline replies.
  const std::string object = R"({"rows": ")" + std::string(20000 - 12, 'r') + R"("})";
  ASSERT_EQ(object.size(), 20000u);
  // The page gets this script instead of the data. It fetches from channel 0, the first one this
  // harness hands out, and passes the response to the original success callback, 1.
  const auto fetch_script =
      "window.__QUORIX_BRIDGE__.invoke('plugin:__CHANNEL__|fetch', null, {headers: {'Quorix-Channel-Id': '0'}})"
      ".then((response) => window.__QUORIX_BRIDGE__.runCallback(1, response)).catch(console.error)";
  BridgeHarness harness;
  harness.run({[&] {
                 harness.post_message(message(harness.key(), "plugin:probe|json",
                                              [&](json& m) { m["payload"] = {{"text", object}}; }));
               },
               [&] {
                 EXPECT_THAT(harness.scripts(), ElementsAre(fetch_script));
                 const testing::HeaderList channel = {{std::string(names::kChannelIdHeader), "0"}};
                 // Plays the page's part of the script by sending the same fetch over HTTP. The
                 // path decodes to plugin:__CHANNEL__|fetch, and the header names the channel.
                 auto fetched = harness.send(testing::invoke_post("/plugin%3A__CHANNEL__%7Cfetch", harness.key(),
                                                                  channel, "null"));
                 const auto response = testing::response_now(fetched);
                 ASSERT_TRUE(response);
                 EXPECT_EQ(response->headers.find(names::kResponseHeader).value_or(""), "ok");
                 EXPECT_EQ(response->headers.find("Content-Type").value_or(""), "application/json");
                 EXPECT_EQ(response->body, object);
                 EXPECT_EQ(json::parse(response->body)["rows"].get<std::string>().size(), 20000u - 12);

                 // The same request again: the first fetch took the data out, so the second finds
                 // none and nothing is left behind in the host.
                 auto again = harness.send(testing::invoke_post("/plugin%3A__CHANNEL__%7Cfetch", harness.key(),
                                                                channel, "null"));
                 EXPECT_EQ(testing::response_now(again)->body, R"("data not found")");
               }});
}

TEST(WebMessage, TheFetchCommandsOwnReplyNeverTravelsThroughAChannel) {
  // The frame adds 11 characters, which makes 11011 bytes: enough for the first reply to go
  // through a channel.
  const std::string object = R"({"big": ")" + std::string(11000, 'b') + R"("})";
  BridgeHarness harness;
  harness.run({[&] {
                 harness.post_message(message(harness.key(), "plugin:probe|json",
                                              [&](json& m) { m["payload"] = {{"text", object}}; }));
               },
               [&] {
                 // The result went out by fetch script; the page fetches it by message.
                 ASSERT_EQ(harness.scripts().size(), 1u);
                 // The fetch comes by web message this time, without the blocked flag. Its reply
                 // is as large as the first, and sending that through a channel as well would just
                 // lead to another fetch. Callback 5 tells this reply from the first call's 1.
                 harness.post_message(message(harness.key(), std::string(names::kChannelFetchCommand), [](json& m) {
                   m["callback"] = 5;
                   m["payload"] = nullptr;
                   m["options"] = {{"headers", {{names::kChannelIdHeader, "0"}}}};
                 }));
               },
               [&] {
                 ASSERT_EQ(harness.scripts().size(), 2u);
                 // The object has no quote or backslash that needs escaping, so it stands in the
                 // script unchanged.
                 EXPECT_EQ(harness.scripts()[1], callback(5, "JSON.parse('" + object + "')"));
               }});
}

TEST(WebMessage, RepliesFromWorkerThreadsAndChannelMessagesReachThePage) {
  BridgeHarness harness;
  harness.run({[&] {
                 // Replies from another thread, so its script may land anywhere among those of the
                 // stream below.
                 harness.post_message(message(harness.key(), "plugin:probe|later"));
                 // Two numbers are in play: the command's own reply goes to callback 3, while the
                 // three messages go to callback 9, which the channel text names.
                 harness.post_message(message(harness.key(), "plugin:probe|stream", [](json& m) {
                   m["callback"] = 3;
                   m["payload"] = {{"channel", "__CHANNEL__:9"}, {"count", 3}};
                 }));
                 // This call and the next give a channel that cannot be used: one with an ID that
                 // is not a number, one that is not a string. Both keep error callback 2 and are
                 // expected to fail with different texts.
                 harness.post_message(message(harness.key(), "plugin:probe|stream", [](json& m) {
                   m["payload"] = {{"channel", "__CHANNEL__:x"}, {"count", 1}};
                 }));
                 harness.post_message(message(harness.key(), "plugin:probe|stream", [](json& m) {
                   m["payload"] = {{"channel", 42}, {"count", 1}};
                 }));
               },
               harness.until([&] { return harness.scripts().size() >= 8; }),
               [&] {
                 // Scripts from different threads interleave freely; each thread's keep their order.
                 const auto& later = harness.scripts();
                 // Eight scripts in all: two refusals, the "done" reply, three messages, the
                 // stream's own reply and the end mark. This is the number that the wait above
                 // looks for.
                 EXPECT_THAT(later, ::testing::UnorderedElementsAre(
                                        callback(2, R"("invalid channel value `__CHANNEL__:x`, expected a string )"
                                                    R"(in the `__CHANNEL__:ID` format")"),
                                        callback(2, R"("invalid args `channel` for command `stream`: )"
                                                    R"([json.exception.type_error.302] type must be string, but )"
                                                    R"(is number")"),
                                        callback(1, R"("done")"), callback(9, "{ message: 0, index: 0 }"),
                                        callback(9, "{ message: 1, index: 1 }"),
                                        callback(9, "{ message: 2, index: 2 }"), callback(3, "null"),
                                        callback(9, "{ end: true, index: 3 }")));
                 const auto position = [&](const std::string& script) {
                   return std::find(later.begin(), later.end(), script) - later.begin();
                 };
                 // These comparisons fix the order within the stream: messages 0, 1 and 2, then
                 // the command's reply, then the end mark. The end carries index 3, one past the
                 // last message, so a page that puts messages in order by index can tell that none
                 // is outstanding.
                 EXPECT_LT(position(callback(9, "{ message: 0, index: 0 }")),
                           position(callback(9, "{ message: 1, index: 1 }")));
                 EXPECT_LT(position(callback(9, "{ message: 1, index: 1 }")),
                           position(callback(9, "{ message: 2, index: 2 }")));
                 EXPECT_LT(position(callback(9, "{ message: 2, index: 2 }")), position(callback(3, "null")));
                 EXPECT_LT(position(callback(3, "null")), position(callback(9, "{ end: true, index: 3 }")));
               }});
}

TEST(WebMessage, AMessageForAWebViewThatIsGoneIsDropped) {
  BridgeHarness harness({"second"});
  shell::MessageHandler kept;
  harness.run({[&] {
                 // Keeps the handler beyond the life of its web view, as an event already on its
                 // way would. The close is requested in this step and the handler is called in the
                 // next.
                 kept = harness.window("second").setup.on_message;
                 harness.backend().request_close("second");
               },
               [&] { kept(message(harness.key(), "plugin:probe|json"), std::string(testing::kAppPage)); },
               [&] {
                 // The key is right and the command exists, so the closed web view is what keeps
                 // the probe from running.
                 EXPECT_EQ(harness.probe().runs, 0);
                 EXPECT_THAT(harness.scripts(), IsEmpty()) << "nothing reaches the other web view either";
               }});
}

}  // namespace
}  // namespace quorix::bridge

#include "bridge/channel_facility.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"

namespace quorix::bridge {
namespace {

using testing::BridgeHarness;

constexpr std::string_view kFetchPath = "/plugin%3A__CHANNEL__%7Cfetch";

/// A web message for a probe command whose large result is queued for the page.
std::string streamed_call(const std::string& key, std::string_view command, nlohmann::json payload) {
  return nlohmann::json{{"cmd", command}, {"callback", 1}, {"error", 2}, {"payload", std::move(payload)},
                        {names::kInvokeKeyField, key}}
      .dump();
}

TEST(ChannelFacility, FetchesQueuedMessagesAsTheyWereQueued) {
  const std::string json = "[" + std::string(9000, '1') + "]";
  const std::string bytes(2048, 'b');
  BridgeHarness harness;
  harness.run({[&] {
                 // Both results are too large to travel inline: they are queued as data 0 and 1.
                 harness.post_message(streamed_call(harness.key(), "plugin:probe|json", {{"text", json}}));
                 harness.post_message(streamed_call(harness.key(), "plugin:probe|bytes", {{"data", bytes}}));
               },
               [&] {
                 ASSERT_EQ(harness.scripts().size(), 2u);
                 struct Case {
                   const char* id;
                   const std::string& body;
                   const char* type;
                 };
                 for (const Case& c : {Case{"0", json, "application/json"},
                                       Case{"+1", bytes, "application/octet-stream"}}) {
                   auto future = harness.send(testing::invoke_post(
                       kFetchPath, harness.key(), {{std::string(names::kChannelIdHeader), c.id}}, "null"));
                   const auto response = testing::response_now(future);
                   ASSERT_TRUE(response) << c.id;
                   EXPECT_EQ(response->headers.find(names::kResponseHeader).value_or(""), "ok") << c.id;
                   EXPECT_EQ(response->headers.find("Content-Type").value_or(""), c.type) << c.id;
                   EXPECT_EQ(response->body, c.body) << c.id;
                 }
               }});
}

TEST(ChannelFacility, FailsWithoutAUsableIdentifierOrQueuedData) {
  struct Case {
    const char* what;
    testing::HeaderList headers;
    std::string path;
    const char* expected;
  };
  const std::string header(names::kChannelIdHeader);
  const Case cases[] = {
      {"no header", {}, std::string(kFetchPath), "\"missing channel id header\""},
      {"letters", {{header, "abc"}}, std::string(kFetchPath), "\"missing channel id header\""},
      {"negative", {{header, "-1"}}, std::string(kFetchPath), "\"missing channel id header\""},
      {"too large", {{header, "4294967296"}}, std::string(kFetchPath), "\"missing channel id header\""},
      {"unreadable", {{header, "1\x80"}}, std::string(kFetchPath), "\"missing channel id header\""},
      {"never queued", {{header, "0"}}, std::string(kFetchPath), "\"data not found\""},
      {"another command", {{header, "0"}}, "/plugin%3A__CHANNEL__%7Cpush", "\"Command plugin:__CHANNEL__|push not allowed by ACL\""},
  };
  BridgeHarness harness;
  harness.run({[&] {
    for (const auto& c : cases) {
      auto future = harness.send(testing::invoke_post(c.path, harness.key(), c.headers, "null"));
      const auto response = testing::response_now(future);
      ASSERT_TRUE(response) << c.what;
      EXPECT_EQ(response->headers.find(names::kResponseHeader).value_or(""), "error") << c.what;
      EXPECT_EQ(response->body, c.expected) << c.what;
    }
  }});
}

TEST(ChannelFacility, HandlesOnlyFetch) {
  ChannelHub hub([](std::string_view, std::string) -> Expected<void> { return {}; });
  ChannelFacility facility(hub);
  EXPECT_EQ(facility.name(), names::kChannelFacility);
  TaskPool tasks(1);
  InvokeRequest request{.command = "plugin:__CHANNEL__|other", .url = *url::Url::parse("https://a.example/")};
  const CallContext call{.window = "main", .web_view = "main", .grants = {}, .services = {tasks, hub}};
  bool replied = false;
  EXPECT_FALSE(facility.run("other", request, call, Responder([&](Reply) { replied = true; })));
  EXPECT_FALSE(replied);
}

}  // namespace
}  // namespace quorix::bridge

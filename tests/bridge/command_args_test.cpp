/*
 * Checks how a command reads its arguments from a call's body, which is either JSON or raw bytes,
 * and which error text a failed read gives. CommandArgs is built from the command's name, used in
 * the error texts, and the body; required, optional and channel then look up one key and return a
 * value or an error. A channel argument is a string that opens a channel on the calling web view,
 * so its messages arrive at the hub's evaluator.
 */
#include "bridge/command_args.hpp"

#include <gtest/gtest.h>

namespace quorix::bridge {
namespace {

using nlohmann::json;

const json kObject = {{"name", "Ana"}, {"count", 3}, {"none", nullptr}, {"channel", "__CHANNEL__:+12"}};

// A read that unexpectedly succeeds becomes the text "(read)", so a table case then fails with a
// readable difference.
std::string error_of(const auto& result) { return result ? std::string("(read)") : result.error(); }

TEST(CommandArgs, RequiredArgumentsFailWithTheirFixedTexts) {
  const InvokeBody object = kObject;
  // Here "name" is an element, not a key, so looking it up reports a missing key.
  const InvokeBody array = json::array({"name"});
  const InvokeBody bytes = Bytes{"name"};
  struct Case {
    // The cases refer to the bodies above without copying them, so the bodies must outlive the
    // table.
    const InvokeBody& body;
    const char* key;
    std::string expected;
  };
  // The order of checks shows here: an empty key is refused before the kind of body matters, and a
  // bytes body before any lookup. A null counts as a value of the wrong type, not as a missing
  // one.
  const Case cases[] = {
      {object, "", "command greet has an argument with no name with a non-optional value"},
      {bytes, "", "command greet has an argument with no name with a non-optional value"},
      {bytes, "name", "command greet expected a value for key name but the IPC call used a bytes payload"},
      {object, "missing", "command greet missing required key missing"},
      {array, "name", "command greet missing required key name"},
      {object, "count", "invalid args `count` for command `greet`: [json.exception.type_error.302] type must be "
                        "string, but is number"},
      {object, "none", "invalid args `none` for command `greet`: [json.exception.type_error.302] type must be "
                       "string, but is null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(CommandArgs("greet", c.body).required<std::string>(c.key)), c.expected) << c.key;
  }
  EXPECT_EQ(CommandArgs("greet", object).required<std::string>("name").value(), "Ana");
  EXPECT_EQ(CommandArgs("greet", object).required<int>("count").value(), 3);
}

TEST(CommandArgs, OptionalArgumentsAreNotGivenWhenAbsentOrNull) {
  const InvokeBody object = kObject;
  const CommandArgs args("greet", object);
  // Missing, null and an empty key are successful reads with no value, whereas required turns each
  // into an error.
  EXPECT_EQ(args.optional<std::string>("missing").value(), std::nullopt);
  EXPECT_EQ(args.optional<std::string>("none").value(), std::nullopt);
  EXPECT_EQ(args.optional<std::string>("").value(), std::nullopt);
  EXPECT_EQ(args.optional<std::string>("name").value(), "Ana");
  EXPECT_EQ(error_of(args.optional<std::string>("count")),
            "invalid args `count` for command `greet`: [json.exception.type_error.302] type must be string, but is "
            "number");
  const InvokeBody bytes = Bytes{"x"};
  // Optional does not excuse the wrong kind of body: a bytes payload has no keys, so the read
  // fails.
  EXPECT_EQ(error_of(CommandArgs("greet", bytes).optional<int>("count")),
            "command greet expected a value for key count but the IPC call used a bytes payload");
}

TEST(CommandArgs, ChannelArgumentsBecomeChannelsOfTheCallingWebView) {
  std::vector<std::pair<std::string, std::string>> evaluated;
  ChannelHub hub([&](std::string_view web_view, std::string script) -> Expected<void> {
    evaluated.emplace_back(web_view, std::move(script));
    return {};
  });
  TaskPool tasks(1);
  // Window and web view have different names so that the test can tell which one the channel is
  // bound to.
  const CallContext call{.window = "main", .web_view = "side", .grants = {}, .services = {tasks, hub}};
  const InvokeBody object = json{{"on", "__CHANNEL__:+12"}, {"bad", "__CHANNEL__:-1"}, {"number", 42}};
  const CommandArgs args("watch", object);

  EXPECT_EQ(error_of(args.channel("bad", call)),
            "invalid channel value `__CHANNEL__:-1`, expected a string in the `__CHANNEL__:ID` format");
  EXPECT_EQ(error_of(args.channel("number", call)),
            "invalid args `number` for command `watch`: [json.exception.type_error.302] type must be string, but is "
            "number");
  EXPECT_EQ(error_of(args.channel("absent", call)), "command watch missing required key absent");
  {
    // The scope releases the channel, which sends the end script that is counted below.
    const auto channel = args.channel("on", call);
    ASSERT_TRUE(channel) << channel.error();
    EXPECT_EQ(channel->id(), 12u);
    ASSERT_TRUE(channel->send(JsonReply{"true"}));
  }
  // Just the message and its end: the three failed reads above left no channel behind, or its end
  // script would be here too.
  ASSERT_EQ(evaluated.size(), 2u);
  EXPECT_EQ(evaluated[0].first, "side");
  EXPECT_EQ(evaluated[0].second, "window.__QUORIX_BRIDGE__.runCallback(12, { message: true, index: 0 })");
  EXPECT_EQ(evaluated[1].second, "window.__QUORIX_BRIDGE__.runCallback(12, { end: true, index: 1 })");
}

}  // namespace
}  // namespace quorix::bridge

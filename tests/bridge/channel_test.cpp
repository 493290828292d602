/*
 * Checks how messages sent through a channel reach a web view as scripts, with a recorder in place
 * of the web view. A send hands the hub's evaluator either a script holding the message itself or,
 * for a large message, one that fetches it by a data identifier, while the message waits in the
 * hub until take removes it. The tests compare the recorded scripts with text built by callback
 * and fetch. The end script comes when the last copy of a channel is gone, so a test must close
 * the channel's scope before looking for it.
 */
#include "bridge/channel.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

namespace quorix::bridge {
namespace {

using ::testing::ElementsAre;

// The value goes in as script source, without quoting, so a caller passes JSON text or a whole
// expression.
std::string callback(std::uint32_t id, std::string_view value) {
  return "window.__QUORIX_BRIDGE__.runCallback(" + std::to_string(id) + ", " + std::string(value) + ")";
}

// Two numbers are at work: data_id names the queued message that take looks up, and id names the
// page callback that receives it.
std::string fetch(std::uint32_t id, std::uint32_t data_id, std::string_view value) {
  return "window.__QUORIX_BRIDGE__.invoke('plugin:__CHANNEL__|fetch', null, {headers: {'Quorix-Channel-Id': '" +
         std::to_string(data_id) + "'}}).then((response) => " + callback(id, value) + ").catch(console.error)";
}

/// A hub whose web views are "main" (scripts recorded, from any thread) and nothing else.
class ChannelTest : public ::testing::Test {
 protected:
  std::vector<std::string> scripts() {
    std::lock_guard lock(m_mutex);
    return m_scripts;
  }

  // The evaluator runs on whichever thread sends, hence the lock it shares with scripts(). The
  // mutex and the vector are declared after the hub and so destroyed before it; channels must be
  // gone by then, which holds as tests keep them in local variables.
  ChannelHub m_hub{[this](std::string_view web_view, std::string script) -> Expected<void> {
    if (web_view != "main") return fail("web view gone");
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
    return {};
  }};

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_scripts;
};

TEST_F(ChannelTest, SmallMessagesTravelInlineAndLargeOnesByFetch) {
  // The two quotes count towards the size: 8189 + 2 = 8191 bytes still travel inline, while 8190 +
  // 2 = 8192 go by fetch.
  const std::string json_8191 = "\"" + std::string(8189, 'j') + "\"";
  const std::string json_8192 = "\"" + std::string(8190, 'j') + "\"";
  const std::string bytes_1023(1023, '\x01');
  const std::string bytes_1024(1024, '\x01');
  // Inline bytes are written as a list of decimal numbers: the first 1 and 1022 times ",1" make
  // 1023 elements.
  std::string array_1023 = "[1";
  for (int i = 1; i < 1023; ++i) array_1023 += ",1";
  array_1023 += "]";
  {
    // The inner scope releases the channel before the single sends below, which puts its end
    // script ahead of theirs.
    const auto channel = m_hub.open("main", 7);
    ASSERT_TRUE(channel.send(JsonReply{json_8191}));
    ASSERT_TRUE(channel.send(JsonReply{json_8192}));
    ASSERT_TRUE(channel.send(BytesReply{bytes_1023}));
    ASSERT_TRUE(channel.send(BytesReply{bytes_1024}));
  }
  ASSERT_TRUE(m_hub.send_once("main", 8, JsonReply{"[1]"}));
  // The length is given because the text starts with a NUL, where a plain literal would end.
  ASSERT_TRUE(m_hub.send_once("main", 8, BytesReply{std::string("\x00\xff", 2)}));
  ASSERT_TRUE(m_hub.send_once("main", 8, JsonReply{json_8192}));

  // Indexes count per channel, data identifiers across the hub: channel 7 uses 0 and 1, so the
  // large single send for callback 8 gets 2. Single sends carry the bare value, with neither an
  // index nor an end script.
  EXPECT_THAT(scripts(), ElementsAre(callback(7, "{ message: " + json_8191 + ", index: 0 }"),
                                     fetch(7, 0, "{ message: response, index: 1 }"),
                                     callback(7, "{ message: new Uint8Array(" + array_1023 + ").buffer, index: 2 }"),
                                     fetch(7, 1, "{ message: response, index: 3 }"),
                                     callback(7, "{ end: true, index: 4 }"), callback(8, "[1]"),
                                     callback(8, "new Uint8Array([0,255]).buffer"), fetch(8, 2, "response")));
  EXPECT_EQ(std::get<JsonReply>(*m_hub.take(0)).json, json_8192);
  EXPECT_EQ(std::get<BytesReply>(*m_hub.take(1)).bytes, bytes_1024);
  EXPECT_EQ(std::get<JsonReply>(*m_hub.take(2)).json, json_8192);
  EXPECT_FALSE(m_hub.take(2)) << "a message is fetched once";
  EXPECT_FALSE(m_hub.take(3)) << "nothing else was queued";
}

TEST_F(ChannelTest, TheEndMessageCarriesTheNumberOfMessagesSentByAllCopies) {
  {
    const auto channel = m_hub.open("main", 1);
    const auto copy = channel;
    ASSERT_TRUE(channel.send(JsonReply{"1"}));
    ASSERT_TRUE(copy.send(JsonReply{"2"}));
    ASSERT_TRUE(channel.send(JsonReply{"3"}));
    EXPECT_EQ(scripts().size(), 3u) << "no end while a copy is held";
  }
  { const auto silent = m_hub.open("main", 2); }
  // The end index equals the number of messages sent, so the channel that sent nothing still ends,
  // with index 0.
  EXPECT_THAT(scripts(), ElementsAre(callback(1, "{ message: 1, index: 0 }"), callback(1, "{ message: 2, index: 1 }"),
                                     callback(1, "{ message: 3, index: 2 }"), callback(1, "{ end: true, index: 3 }"),
                                     callback(2, "{ end: true, index: 0 }")));
}

TEST_F(ChannelTest, ASendToAWebViewThatIsGoneFailsAndUsesItsIndex) {
  {
    const auto gone = m_hub.open("closed", 4);
    EXPECT_FALSE(gone.send(JsonReply{"1"}));
    EXPECT_FALSE(m_hub.send_once("closed", 4, JsonReply{"1"}));
  }
  const auto channel = m_hub.open("main", 5);
  ASSERT_TRUE(channel.send(JsonReply{"1"}));
  // This channel counts from 0 on its own, and it is still open here, so no end script has been
  // recorded yet.
  EXPECT_THAT(scripts(), ElementsAre(callback(5, "{ message: 1, index: 0 }")));
}

TEST_F(ChannelTest, ConcurrentSendsGetDistinctIndexesAndDataIdentifiers) {
  constexpr int kThreads = 4;
  constexpr int kSends = 200;
  // A message of exactly the limit already goes by fetch, so this is the smallest size that is
  // queued in the hub.
  const std::string large(kInlineBytesLimit, 'x');
  {
    const auto channel = m_hub.open("main", 3);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread holds its own copy, as a command handing the channel to workers would.
      senders.emplace_back([channel, t, &large] {
        for (int i = 0; i < kSends; ++i) {
          if (i % 2 == 0) (void)channel.send(JsonReply{std::to_string(t)});
          else (void)channel.send(BytesReply{large});
        }
      });
    }
    // Joining inside the scope means the senders' copies are gone before this one, so the end
    // script is recorded after the other 800.
    for (auto& sender : senders) sender.join();
  }

  // The anchor at the end keeps this pattern off fetch scripts, which go on with a catch call
  // after the index.
  const std::regex inline_index(R"(index: (\d+) \}\)$)");
  const std::regex fetched(R"('Quorix-Channel-Id': '(\d+)'.*index: (\d+) \}\)\)\.catch)");
  std::set<int> indexes;
  std::set<int> data_ids;
  const auto all = scripts();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kSends + 1));
  // The last script is the end message and is left out here; it is compared as a whole below.
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    std::smatch match;
    if (std::regex_search(all[i], match, fetched)) {
      data_ids.insert(std::stoi(match[1]));
      indexes.insert(std::stoi(match[2]));
    } else {
      ASSERT_TRUE(std::regex_search(all[i], match, inline_index)) << all[i];
      indexes.insert(std::stoi(match[1]));
    }
  }
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(kThreads * kSends)) << "every index is used once";
  // 800 distinct indexes, none below 0, with 799 as the largest leave no gap in the sequence.
  EXPECT_EQ(*indexes.rbegin(), kThreads * kSends - 1);
  EXPECT_EQ(data_ids.size(), static_cast<std::size_t>(kThreads * kSends / 2));
  EXPECT_EQ(all.back(), callback(3, "{ end: true, index: " + std::to_string(kThreads * kSends) + " }"));
  for (const int id : data_ids) ASSERT_TRUE(m_hub.take(static_cast<std::uint32_t>(id))) << id;
}

TEST_F(ChannelTest, ConcurrentFetchesTakeEveryQueuedMessageExactlyOnce) {
  constexpr std::uint32_t kMessages = 400;
  constexpr int kFetchers = 3;
  const std::string large(kInlineBytesLimit, 'x');
  std::atomic<int> taken = 0;
  // The counters are atomic because a message handed out twice could be counted by two fetchers at
  // the same moment.
  std::vector<std::atomic<int>> times_taken(kMessages);
  {
    const auto channel = m_hub.open("main", 3);
    // Fetchers race the sender and each other for the identifiers 0 to kMessages - 1,
    // as fetches from the page would.
    std::vector<std::thread> fetchers;
    for (int f = 0; f < kFetchers; ++f) {
      fetchers.emplace_back([&] {
        // An identifier that is not queued yet gives nothing and is tried again in the next pass,
        // until 400 messages are taken in total.
        while (taken.load() < static_cast<int>(kMessages)) {
          for (std::uint32_t id = 0; id < kMessages; ++id) {
            if (m_hub.take(id)) {
              ++times_taken[id];
              ++taken;
            }
          }
        }
      });
    }
    // EXPECT rather than ASSERT: an early return would destroy threads that are not joined, which
    // ends the whole program.
    for (std::uint32_t i = 0; i < kMessages; ++i) EXPECT_TRUE(channel.send(BytesReply{large}));
    for (auto& fetcher : fetchers) fetcher.join();
  }
  for (std::uint32_t id = 0; id < kMessages; ++id) EXPECT_EQ(times_taken[id].load(), 1) << "data " << id;
  EXPECT_FALSE(m_hub.take(0)) << "a taken message is gone";
}

TEST(ChannelArgument, ReadsThePrefixAndADecimalIdentifier) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  // One leading plus is accepted, a second is not. 4294967295 is the largest 32-bit value, and one
  // more is refused instead of wrapping to 0. The prefix must match in letter case, and no space
  // may stand before or after.
  const Case cases[] = {
      {"__CHANNEL__:42", 42},          {"__CHANNEL__:+42", 42},        {"__CHANNEL__:0", 0},
      {"__CHANNEL__:4294967295", 4294967295u}, {"__CHANNEL__:", std::nullopt},  {"__CHANNEL__:-1", std::nullopt},
      {"__CHANNEL__:4294967296", std::nullopt}, {"42", std::nullopt},         {"__channel__:42", std::nullopt},
      {"__CHANNEL__:42 ", std::nullopt}, {"__CHANNEL__:++4", std::nullopt}, {" __CHANNEL__:4", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_channel_argument(c.text), c.id) << c.text;
}

}  // namespace
}  // namespace quorix::bridge

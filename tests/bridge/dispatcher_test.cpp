/*
 * Checks what a call from a page comes to: a reply from a facility, a failure text, or no reply at
 * all when its key is wrong. The fixture joins grant tables, facilities and an application handler
 * into a Dispatcher, and call() sends one request through it and keeps the reply. A call passes
 * the key check first, then the grants, and is then looked up among the facilities or given to the
 * application handler. The base fixture grants nothing, while the derived one admits some commands
 * that nothing handles, so each stage can be seen failing alone.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "access/page_library_names.hpp"
#include "opener/opener_plugin.hpp"
#include "shell/builtin_facilities.hpp"
#include "tests/support/diagnostics.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";
constexpr std::string_view kLocalPage = "https://erp.example.test/orders";
constexpr std::string_view kRemotePage = "https://elsewhere.example/";

/// Stands in for the channel facility: answers its one command.
class FetchFacility final : public Facility {
 public:
  std::string_view name() const override { return names::kChannelFacility; }
  bool run(std::string_view command, InvokeRequest&, const CallContext&, const Responder& responder) override {
    // False reports a command this facility does not know and leaves the responder unused.
    if (command != "fetch") return false;
    responder.respond(JsonReply{"\"fetched\""});
    return true;
  }
};

class DispatcherTest : public ::testing::Test {
 protected:
  explicit DispatcherTest(access::GrantTables tables = {}) : m_authority(build(std::move(tables))) {
    m_owned.push_back(std::make_unique<opener::OpenerPlugin>(opener::OpenerOptions{.intercept_link_clicks = true}));
    for (auto& builtin : shell::make_builtin_facilities()) m_owned.push_back(std::move(builtin));
    m_owned.push_back(std::make_unique<FetchFacility>());
    // The dispatcher is given plain pointers, while m_owned keeps the facilities alive. They are
    // collected after the last facility is added, so both lists have the same order.
    for (auto& facility : m_owned) m_facilities.push_back(facility.get());
  }

  static std::unique_ptr<access::AccessAuthority> build(access::GrantTables tables) {
    return std::move(access::AccessAuthority::build(std::move(tables))).value();
  }

  Dispatcher dispatcher() {
    // The application handler refuses whatever it gets, so an application command that is admitted
    // ends as not found.
    return Dispatcher(std::string(kKey), *m_authority, m_facilities,
                      [](std::string_view, InvokeRequest&, const CallContext&, const Responder&) { return false; },
                      {}, CallServices{.tasks = m_tasks, .channels = m_channels});
  }

  /// Dispatches a call and returns its reply; nullopt when none came.
  std::optional<Reply> call(std::string command, std::string_view page, std::string_view key = kKey) {
    // The responder writes to this local variable, so a command tried through call() has to reply
    // before dispatch returns. A later reply would write to a variable that no longer exists.
    std::optional<Reply> reply;
    InvokeRequest request{.command = std::move(command),
                          .callback = 1,
                          .error = 2,
                          .url = *url::Url::parse(page),
                          .body = nlohmann::json::object(),
                          .invoke_key = std::string(key)};
    // The source names the web view's own application address. kLocalPage has the same origin and
    // counts as local; kRemotePage does not.
    const CallSource source{"main", "main", *url::Url::parse("https://erp.example.test/")};
    dispatcher().dispatch(std::move(request), source, Responder([&](Reply r) { reply = std::move(r); }));
    return reply;
  }

  static std::string failure_text(const std::optional<Reply>& reply) {
    if (!reply) return "(no reply)";
    const auto* failed = std::get_if<FailureReply>(&*reply);
    // A failure value must be a string here, as get throws for another JSON type. Missing replies
    // and successes get texts of their own, so they cannot pass for an expected failure.
    return failed ? failed->value.get<std::string>() : "(success)";
  }

 private:
  std::unique_ptr<access::AccessAuthority> m_authority;
  TaskPool m_tasks{1};
  ChannelHub m_channels{[](std::string_view, std::string) -> Expected<void> { return {}; }};
  std::vector<std::unique_ptr<Facility>> m_owned;
  std::vector<Facility*> m_facilities;
};

TEST_F(DispatcherTest, ThisApplicationsGrantsGiveTheOutcomeOfEveryKindOfCall) {
  struct Case {
    const char* command;
    std::string_view page;
    const char* expected;
  };
  // With empty tables a plugin command is refused even from the local page, and the text quotes
  // the command whole, further bars included. An application command needs no grant from the local
  // page, so "greet" gets as far as the handler and is not found, but from the remote page it is
  // refused.
  const Case cases[] = {
      {"plugin:opener|open_url", kLocalPage, "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|open_url", kRemotePage, "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|reveal_item_in_dir", kLocalPage, "Command plugin:opener|reveal_item_in_dir not allowed by ACL"},
      {"plugin:window|set_title|extra", kLocalPage, "Command plugin:window|set_title|extra not allowed by ACL"},
      {"plugin:window|internal_toggle_maximize", kLocalPage,
       "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
      {"plugin:event|listen", kLocalPage, "Command plugin:event|listen not allowed by ACL"},
      {"plugin:opener", kLocalPage, "Command plugin:opener not allowed by ACL"},
      {"plugin:tray|show", kLocalPage, "Command plugin:tray|show not allowed by ACL"},
      {"plugin:__CHANNEL__|fetch|x", kLocalPage, "Command plugin:__CHANNEL__|fetch|x not allowed by ACL"},
      {"greet", kLocalPage, "Command greet not found"},
      {"", kLocalPage, "Command  not found"},
      {"greet", kRemotePage, "Command greet not allowed by ACL"},
      {"plugin:", kRemotePage, "Command plugin: not allowed by ACL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_text(call(c.command, c.page)), c.expected) << c.command << " from " << c.page;
  }
}

TEST_F(DispatcherTest, TheChannelFetchCommandPassesTheCheckFromAnyOrigin) {
  for (const auto page : {kLocalPage, kRemotePage}) {
    // The tables are empty here too, so this command passes without a grant, where the other
    // plugin commands above are refused.
    const auto reply = call(std::string(names::kChannelFetchCommand), page);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(std::holds_alternative<JsonReply>(*reply)) << failure_text(reply);
    EXPECT_EQ(std::get<JsonReply>(*reply).json, "\"fetched\"");
  }
}

TEST_F(DispatcherTest, AWrongInvokeKeyGetsNoReplyAndOneShortEscapedBufferedLineThatHidesTheKey) {
  // A command as a hostile page may send it: long, with line breaks that would forge
  // lines and an escape sequence that would drive a terminal.
  const std::string command =
      "plugin:opener|open_url\nforged line\x1b[2J" + std::string(100000, 'x') + "\r\nanother forged line";
  // Lines left by earlier tests are written out first, so that the captures below hold this call's
  // output alone.
  diagnostic_log().flush();
  ::testing::internal::CaptureStderr();
  // The key differs from the expected one in its last letter only, a capital J.
  const auto reply = call(command, kLocalPage, "0123456789abcdefghiJ");
  const auto written_at_once = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  // The second capture surrounds the flush and so receives the line that the call left in the
  // buffer.
  diagnostic_log().flush();
  const auto line = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(reply);
  EXPECT_EQ(written_at_once, "") << "the line waits in the log's buffer: a flood of such calls is not a write each";
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_TRUE(line.ends_with('\n')) << line;
  EXPECT_LT(line.size(), 400u) << "the command is cut";
  // The range stops one short of the end because the closing line break is the one control
  // character allowed.
  EXPECT_TRUE(std::all_of(line.begin(), line.end() - 1, [](char c) { return c >= 0x20 && c < 0x7F; }))
      << "control characters are escaped: " << line;
  EXPECT_NE(line.find(R"("plugin:opener|open_url\nforged line\u001b[2Jxxx)"), std::string::npos) << line;
  // The size told is that of the command as sent, more than 100000 bytes, not that of the part
  // shown.
  EXPECT_NE(line.find(std::to_string(command.size()) + " bytes"), std::string::npos) << "its full length is told";
  EXPECT_EQ(line.find(kKey), std::string::npos) << "the expected key must never be shown";

  const auto empty_key = testing::standard_error_of([&] {
    EXPECT_FALSE(call("greet", kLocalPage, "")) << "an empty key is a wrong key";
  });
  EXPECT_EQ(std::count(empty_key.begin(), empty_key.end(), '\n'), 1) << empty_key;
}

class GrantedDispatcherTest : public DispatcherTest {
 protected:
  // tables() is static because it runs before the base class, and so the object, is constructed.
  GrantedDispatcherTest() : DispatcherTest(tables()) {}

  static access::GrantTables tables() {
    access::GrantTables tables;
    // The grant covers the window "main" on local pages only, so "greet" from the remote page is
    // still refused below.
    const access::GrantEntry main{.windows = {"main"}, .context = access::LocalContext{}};
    for (const char* key : {"plugin:tray|show", "plugin:window|nope", "plugin:window|set_title|x", "plugin:opener",
                            "greet"}) {
      tables.allowed_commands[key] = {main};
    }
    return tables;
  }
};

TEST_F(GrantedDispatcherTest, AdmittedCallsAreRefusedByDispatchWhenNothingHandlesThem) {
  struct Case {
    const char* command;
    std::string_view page;
    const char* expected;
  };
  // Grants match the whole command, but dispatch splits it at the bars:
  // "plugin:window|set_title|x" is admitted as a whole and then looked up as "set_title". Without
  // a bar the command name is empty, which leaves two spaces in the text. A plugin with no
  // facility is reported by the plugin's name, not the command's.
  const Case cases[] = {
      {"plugin:tray|show", kLocalPage, "plugin tray not found"},
      {"plugin:window|nope", kLocalPage, "Command nope not found"},
      {"plugin:window|set_title|x", kLocalPage, "Command set_title not found"},
      {"plugin:opener", kLocalPage, "Command  not found"},
      {"greet", kLocalPage, "Command greet not found"},
      {"greet", kRemotePage, "Command greet not allowed by ACL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_text(call(c.command, c.page)), c.expected) << c.command << " from " << c.page;
  }
}

}  // namespace
}  // namespace quorix::bridge

#include "access/access_authority.hpp"

#include <gtest/gtest.h>

namespace quorix::access {
namespace {

url::Url page(std::string_view text) { return *url::Url::parse(text); }

GrantEntry local_entry(std::vector<std::string> windows, std::vector<std::string> webviews = {},
                       std::optional<std::uint64_t> scope = std::nullopt) {
  return {.scope_id = scope, .windows = std::move(windows), .webviews = std::move(webviews), .context = LocalContext{}};
}

GrantEntry remote_entry(std::string pattern, std::vector<std::string> windows) {
  return {.windows = std::move(windows), .context = RemoteContext{std::move(pattern)}};
}

std::unique_ptr<AccessAuthority> authority_for(GrantTables tables) {
  auto built = AccessAuthority::build(std::move(tables));
  if (!built) throw std::runtime_error(built.error());
  return std::move(built).value();
}

constexpr std::string_view kCommand = "plugin:window|set_title";

TEST(AccessAuthority, EmptyTablesRefuseEverything) {
  const auto authority = authority_for({});
  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main", CallOrigin::local()));
  EXPECT_FALSE(authority->resolve_access("greet", "main", "main", CallOrigin::remote(page("https://x.test/"))));
}

TEST(AccessAuthority, SelectsEntriesByContextAndLabelsInTableOrder) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {
      local_entry({"main"}, {}, 1),
      local_entry({}, {"report-*"}, 2),
      local_entry({}, {}, 3),  // both lists empty: never matches
      remote_entry("https://*.example.test/*", {"main"}),
      local_entry({"ma?n"}, {}, 4),
  };
  const auto authority = authority_for(std::move(tables));

  const auto main = authority->resolve_access(kCommand, "main", "main", CallOrigin::local());
  ASSERT_TRUE(main);
  ASSERT_EQ(main->size(), 2u);
  EXPECT_EQ((*main)[0].scope_id, 1u);
  EXPECT_EQ((*main)[1].scope_id, 4u);

  const auto by_webview = authority->resolve_access(kCommand, "other", "report-7", CallOrigin::local());
  ASSERT_TRUE(by_webview);
  ASSERT_EQ(by_webview->size(), 1u);
  EXPECT_EQ(by_webview->front().scope_id, 2u);

  EXPECT_FALSE(authority->resolve_access(kCommand, "Main", "Main", CallOrigin::local())) << "labels are case-sensitive";
  EXPECT_FALSE(authority->resolve_access(kCommand, "other", "other", CallOrigin::local()));
  EXPECT_FALSE(authority->resolve_access("plugin:window|close", "main", "main", CallOrigin::local()));
}

TEST(AccessAuthority, MatchesRemoteContextsByUrlPatternOnly) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://*.example.test/*", {"main"})};
  const auto authority = authority_for(std::move(tables));
  const auto remote = [](std::string_view url) { return CallOrigin::remote(page(url)); };

  EXPECT_TRUE(authority->resolve_access(kCommand, "main", "main", remote("https://shop.example.test/cart")));
  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main", remote("https://shop.example.test.evil/x")));
  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main", remote("http://shop.example.test/cart")));
  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main", CallOrigin::local()))
      << "a remote context never matches a local origin";
}

TEST(AccessAuthority, ADenyEntryRefusesByContextAlone) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {local_entry({"main"}),
                                                    remote_entry("https://*.example.test/*", {"main"})};
  // The deny entry names another window: its labels play no part.
  tables.denied_commands[std::string(kCommand)] = {remote_entry("https://blocked.example.test/*", {"other"})};
  const auto authority = authority_for(std::move(tables));

  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main",
                                         CallOrigin::remote(page("https://blocked.example.test/page"))));
  const auto allowed =
      authority->resolve_access(kCommand, "main", "main", CallOrigin::remote(page("https://open.example.test/")));
  ASSERT_TRUE(allowed) << "a deny entry whose context does not match does not block";
  EXPECT_EQ(allowed->size(), 1u);
  EXPECT_TRUE(authority->resolve_access(kCommand, "main", "main", CallOrigin::local()));
}

TEST(AccessAuthority, ADenyEntryForTheLocalContextRefusesLocalCalls) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {local_entry({"main"})};
  tables.denied_commands[std::string(kCommand)] = {local_entry({})};
  EXPECT_FALSE(authority_for(std::move(tables))->resolve_access(kCommand, "main", "main", CallOrigin::local()));
}

TEST(AccessAuthority, RefusesToBuildWithAPatternThatDoesNotCompile) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://example.test/(unclosed", {"main"})};
  const auto built = AccessAuthority::build(std::move(tables));
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("(unclosed"), std::string::npos) << built.error();
}

}  // namespace
}  // namespace quorix::access

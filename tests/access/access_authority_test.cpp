/*
 * Checks how an access authority decides whether a command call may proceed. The tests fill grant
 * tables with allow and deny entries under a command key, build an authority from them, and ask it
 * about a window label, a web view label and a call origin. An answer holds the allow entries that
 * matched; no value means refusal. The later tests turn to URL patterns: long URLs, patterns whose
 * matching runs out of work, and patterns that make the build itself fail. No state passes from
 * one test to the next, so they can run in any order.
 */
#include "access/access_authority.hpp"

#include "access/regexp_matcher.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::access {
namespace {

// `text` must be a valid URL, since the parse result is dereferenced unchecked.
url::Url page(std::string_view text) { return *url::Url::parse(text); }

// `scope` gives an entry a number by which a test can recognise it in the answer.
GrantEntry local_entry(std::vector<std::string> windows, std::vector<std::string> web_views = {},
                       std::optional<std::uint64_t> scope = std::nullopt) {
  return {.scope_id = scope, .windows = std::move(windows), .web_views = std::move(web_views), .context = LocalContext{}};
}

GrantEntry remote_entry(std::string pattern, std::vector<std::string> windows) {
  return {.windows = std::move(windows), .context = RemoteContext{std::move(pattern)}};
}

// Turns a refused build into an exception, so a test that needs an authority fails with the
// build's own message instead of going on without one.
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
  // For window "main" and web view "main" from a local origin, entry 1 matches by name and entry 4
  // because "?" stands for the "i"; entry 2 wants another web view and the remote entry another
  // origin. The answer is therefore scopes 1 and 4, in that order.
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

  // One matching list is enough: window "other" is in no list, but web view "report-7" fits
  // "report-*".
  const auto by_web_view = authority->resolve_access(kCommand, "other", "report-7", CallOrigin::local());
  ASSERT_TRUE(by_web_view);
  ASSERT_EQ(by_web_view->size(), 1u);
  EXPECT_EQ(by_web_view->front().scope_id, 2u);

  EXPECT_FALSE(authority->resolve_access(kCommand, "Main", "Main", CallOrigin::local())) << "labels are case-sensitive";
  EXPECT_FALSE(authority->resolve_access(kCommand, "other", "other", CallOrigin::local()));
  // Entries belong to one exact key, so a grant for set_title does not open close.
  EXPECT_FALSE(authority->resolve_access("plugin:window|close", "main", "main", CallOrigin::local()));
}

TEST(AccessAuthority, MatchesRemoteContextsByUrlPatternOnly) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://*.example.test/*", {"main"})};
  const auto authority = authority_for(std::move(tables));
  const auto remote = [](std::string_view url) { return CallOrigin::remote(page(url)); };

  EXPECT_TRUE(authority->resolve_access(kCommand, "main", "main", remote("https://shop.example.test/cart")));
  // The host must end where the pattern's does; a further label after ".example.test" makes it
  // another host.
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

  // The allow entry's "*.example.test" covers this host as well, so the refusal comes from the
  // deny entry.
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
  // With both lists empty this entry would match nothing in the allow table; as a deny entry its
  // context suffices.
  tables.denied_commands[std::string(kCommand)] = {local_entry({})};
  EXPECT_FALSE(authority_for(std::move(tables))->resolve_access(kCommand, "main", "main", CallOrigin::local()));
}

// A deny entry must hold however long the URL: a matcher that gave up on a long path
// once let the deny lapse while the allow entry still admitted the page.
TEST(AccessAuthority, ADenyEntryHoldsOnLongUrls) {
  GrantTables tables;
  // The allow pattern covers the /admin/ pages too, so a deny entry that failed to match would
  // show as an admitted call.
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://x.test/*", {"main"})};
  tables.denied_commands[std::string(kCommand)] = {remote_entry("https://x.test/admin/:rest([a-z0-9]*)", {})};
  const auto authority = authority_for(std::move(tables));
  struct Case {
    std::string path;
    bool admitted;
  };
  const Case cases[] = {
      {"/admin/" + std::string(1000, 'a'), false},
      {"/admin/" + std::string(3000, 'a'), false},
      {"/admin/" + std::string(100'000, '7'), false},
      {"/public/" + std::string(3000, 'a'), true},
  };
  for (const Case& c : cases) {
    const auto origin = CallOrigin::remote(page("https://x.test" + c.path));
    EXPECT_EQ(authority->resolve_access(kCommand, "main", "main", origin).has_value(), c.admitted)
        << c.path.substr(0, 12) << "... of " << c.path.size() << " characters";
  }
}

TEST(AccessAuthority, AnAllowEntryWithARegexpGroupMatchesLongUrls) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://x.test/items/:id(\\d+)", {"main"})};
  const auto authority = authority_for(std::move(tables));
  for (const std::size_t digits : {1, 1000, 20'000, 100'000}) {
    const auto origin = CallOrigin::remote(page("https://x.test/items/" + std::string(digits, '4')));
    EXPECT_TRUE(authority->resolve_access(kCommand, "main", "main", origin)) << digits << " digits";
  }
  // The group has to cover the whole last segment, so one trailing letter after 1000 digits spoils
  // the match.
  const auto not_digits = CallOrigin::remote(page("https://x.test/items/" + std::string(1000, '4') + "x"));
  EXPECT_FALSE(authority->resolve_access(kCommand, "main", "main", not_digits));
}

// Past the matcher's work limit a pattern cannot tell whether a URL matches: a deny
// entry then refuses and an allow entry does not admit. Many "[a-z]*" in a row keep
// many states alive at each character, so a URL of moderate length reaches the limit.
TEST(AccessAuthority, AnUndecidedUrlCountsAsAMatchForDenyAndAsNoneForAllow) {
  constexpr std::size_t kStars = 64;
  std::string busy = "https://x.test/:rest(";
  for (std::size_t i = 0; i < kStars; ++i) busy += "[a-z]*";
  busy += ")";
  // At about 64 live states per character, kLinearWorkLimit / 64 characters bring the work to
  // about the limit.
  const std::string past_limit = "https://x.test/" + std::string(regexp::kLinearWorkLimit / kStars, 'a');
  const std::string other_host = "https://y.test/" + std::string(regexp::kLinearWorkLimit / kStars, 'a');

  GrantTables deny;
  // Covers both x.test and y.test, so a refusal by this authority can be put down to the deny
  // entry.
  deny.allowed_commands[std::string(kCommand)] = {remote_entry("https://*.test/*", {"main"})};
  deny.denied_commands[std::string(kCommand)] = {remote_entry(busy, {})};
  const auto denying = authority_for(std::move(deny));
  GrantTables allow;
  allow.allowed_commands[std::string(kCommand)] = {remote_entry(busy, {"main"})};
  const auto allowing = authority_for(std::move(allow));

  struct Case {
    std::string url;
    bool deny_admits;
    bool allow_admits;
  };
  // Read by row: a match refuses under deny and admits under allow; an undecided URL is refused by
  // both; a mismatch leaves the first authority's allow entry in force and gives the second
  // nothing to admit by.
  const Case cases[] = {
      {"https://x.test/short", false, true},  // decided: the pattern matches
      {past_limit, false, false},              // undecided
      {other_host, true, false},               // decided by the host alone
  };
  for (const Case& c : cases) {
    const auto origin = CallOrigin::remote(page(c.url));
    EXPECT_EQ(denying->resolve_access(kCommand, "main", "main", origin).has_value(), c.deny_admits) << c.url.substr(0, 30);
    EXPECT_EQ(allowing->resolve_access(kCommand, "main", "main", origin).has_value(), c.allow_admits) << c.url.substr(0, 30);
  }
}

// Grants are compiled into the program; a pattern that needs a backtracking matcher is a
// fault of the build and stops the authority from being built at all.
TEST(AccessAuthority, RefusesToBuildWithAPatternThatNeedsBacktracking) {
  // A lookbehind, a repetition counted up to 5000 and a word boundary, in that order.
  for (const std::string pattern : {"https://x.test/:page([a-z]+(?<!admin))", "https://x.test/:a([a-z]{0,5000})",
                                    "https://x.test/:w(\\bx)"}) {
    GrantTables tables;
    tables.denied_commands[std::string(kCommand)] = {remote_entry(pattern, {})};
    const auto built = AccessAuthority::build(std::move(tables));
    ASSERT_FALSE(built) << pattern;
    // The message must quote the pattern, so that the faulty grant can be found from it.
    EXPECT_NE(built.error().find(pattern), std::string::npos) << built.error();
  }
}

TEST(AccessAuthority, RefusesToBuildWithAPatternThatDoesNotCompile) {
  GrantTables tables;
  // Here the bad pattern sits in the allow table, where the test above used the deny table: the
  // build checks both.
  tables.allowed_commands[std::string(kCommand)] = {remote_entry("https://example.test/(unclosed", {"main"})};
  const auto built = AccessAuthority::build(std::move(tables));
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("(unclosed"), std::string::npos) << built.error();
}

}  // namespace
}  // namespace quorix::access

/*
 * Compiles URL patterns from strings and component dictionaries, then checks which URLs they
 * match, what exec() captures, how construction errors are returned, and that very long URLs are
 * matched within a time bound. Two helpers turn literals into a compiled pattern or a parsed URL,
 * and the tests pass these on to test() and exec(). Each test builds its own patterns, so no state
 * passes from one test to another.
 */
#include "access/url_pattern.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quorix::access {
namespace {

using Clock = std::chrono::steady_clock;

// For patterns that must compile: the result is unwrapped whatever the check says, so tests of bad
// patterns call UrlPattern::create() themselves.
UrlPattern compile(std::string_view pattern) {
  auto compiled = UrlPattern::create(pattern);
  // The error exists only when there is no value, so the message looks for a value before it reads
  // the error.
  EXPECT_TRUE(compiled.has_value()) << pattern << ": " << (compiled ? "" : compiled.error());
  return std::move(*compiled);
}

url::Url parse(std::string_view input) {
  auto url = url::Url::parse(input);
  EXPECT_TRUE(url.has_value()) << input;
  return std::move(*url);
}

struct UrlCase {
  std::string_view url;
  bool matches;
};

// The access check's use: one pattern compiled once, then tested against parsed URLs.
TEST(UrlPattern, TestsParsedUrlsAgainstAPatternCompiledOnce) {
  const UrlPattern pattern = compile("https://*.example.com/app/:section/*");
  const UrlCase cases[] = {
      {"https://erp.example.com/app/orders/42", true},
      {"https://ERP.Example.com:443/app/orders/42?x#y", true},    // default port, any search and hash
      {"https://a.b.example.com/app/x/", true},
      {"https://example.com/app/orders/42", false},               // "*." needs a subdomain
      {"http://erp.example.com/app/orders/42", false},
      {"https://erp.example.com:8443/app/orders/42", false},      // no port given means the default
      {"https://erp.example.com/app/orders", false},
      {"https://erp.example.com.evil.test/app/orders/42", false},
      {"https://evil.test/?https://erp.example.com/app/a/b", false},
      {"https://user:pw@erp.example.com/app/a/b", true},          // user name and password are wildcards
  };
  // The rounds reuse one compiled pattern, so state left behind by a match would show as a changed
  // result in a later round.
  for (int round = 0; round < 200; ++round) {
    for (const UrlCase& c : cases) {
      const url::Url url = parse(c.url);
      ASSERT_EQ(pattern.test(url), c.matches) << c.url;
    }
  }
  const auto result = pattern.exec(parse("https://erp.example.com/app/orders/42/lines"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->pathname.input, "/app/orders/42/lines");
  using Groups = decltype(result->pathname.groups);
  // In /app/orders/42/lines, :section stops at the next slash and takes "orders", while the final
  // * runs across slashes and takes "42/lines". Unnamed groups are numbered from 0 within each
  // component, so the hostname's * is "0" as well.
  EXPECT_EQ(result->pathname.groups, (Groups{{"section", "orders"}, {"0", "42/lines"}}));
  EXPECT_EQ(result->hostname.groups, (Groups{{"0", "erp"}}));
  ASSERT_EQ(result->inputs.size(), 1u);
  EXPECT_EQ(std::get<std::string>(result->inputs[0]), "https://erp.example.com/app/orders/42/lines");
}

TEST(UrlPattern, ReportsConstructionErrorsAsValues) {
  // In order: a relative pattern without a base URL, an invalid regexp escape, a space in the
  // host, a group name used twice, an unclosed group, and a port above 65535.
  for (std::string_view bad : {"/relative/without/base", "https://example.com/(\\m)", "https://exa mple.com/",
                               "https://example.com/:id:id", "https://example.com/(a", "https://example.com:99999/"}) {
    const auto pattern = UrlPattern::create(bad);
    EXPECT_FALSE(pattern.has_value()) << bad;
    if (!pattern) {
      EXPECT_FALSE(pattern.error().empty()) << bad;
    }
  }
  // The pattern is the same in both lines; only the base, which must supply the scheme and host,
  // decides whether it compiles.
  EXPECT_FALSE(UrlPattern::create("/app/*", "not a url").has_value());
  EXPECT_TRUE(UrlPattern::create("/app/*", "https://example.com/").has_value());
}

TEST(UrlPattern, IgnoreCaseAppliesToPathSearchAndHash) {
  const auto pattern = UrlPattern::create("https://example.com/App/:item/x?Q=*#Top", std::nullopt, UrlPatternOptions{true});
  ASSERT_TRUE(pattern.has_value());
  // The host would match in either case without the option, because URL parsing lowercases it. The
  // last check shows that paths are case-sensitive by default.
  EXPECT_TRUE(pattern->test("https://EXAMPLE.com/app/a/X?q=1#top"));
  EXPECT_FALSE(pattern->test("https://example.com/other/a/x?q=1#top"));
  EXPECT_FALSE(compile("https://example.com/App/*").test("https://example.com/app/x"));
}

// A page controls the URL, so no URL may make matching slow, whatever the pattern.
// Each of these would take far longer than the bound if matching backtracked freely.
TEST(UrlPattern, HostileUrlsReturnPromptly) {
  // The path gets 20,000 "a/" segments and ends in "y". It has no "x", and the whole URL has no
  // "z", so every pattern below must fail, but only after searching.
  std::string path = "/";
  for (int i = 0; i < 20000; ++i) path += "a/";
  const std::string long_url = "https://example.com" + path + "y?" + std::string(20000, 'q');
  const url::Url url = parse(long_url);
  const UrlPattern nested = compile("https://example.com/*/*/*/*/*/x");
  const UrlPattern named = compile("https://example.com/:a*/:b+/:c*/x");
  const UrlPattern search = compile("https://example.com/*?*q*q*q*z");
  const UrlPattern regexp = compile("https://example.com/(a+)+x");  // a regexp group, on the linear engine
  const UrlPattern lookahead = compile("https://example.com/(a+(?=a|x))+x");  // on Boost.Regex
  // Pins the engine each regexp pattern runs on. Otherwise a change in that choice could leave one
  // engine untimed while the results stayed the same.
  ASSERT_TRUE(regexp.is_linear());
  ASSERT_FALSE(lookahead.is_linear());
  const auto start = Clock::now();
  EXPECT_FALSE(nested.test(url));
  EXPECT_FALSE(named.test(url));
  EXPECT_FALSE(search.test(url));
  EXPECT_FALSE(regexp.test(url));
  EXPECT_FALSE(lookahead.test(url));
  // A run of 3,000 a's can be divided among the repeats of (a+)+ in 2^2999 ways, and the final "y"
  // defeats each of them. The long path above cannot show this, as slashes separate its a's.
  const std::string backtracking_bait = "https://example.com/" + std::string(3000, 'a') + "y";
  EXPECT_FALSE(regexp.test(parse(backtracking_bait)));
  EXPECT_FALSE(lookahead.test(parse(backtracking_bait)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(UrlPattern, MatchesComponentDictionariesAndStrings) {
  UrlPatternInit init;
  // The group is optional as a whole, so both example.com and shop.example.com match; a bare "*."
  // would demand a subdomain.
  init.hostname = "{*.}?example.com";
  init.pathname = "/items/:id(\\d+)";
  const auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.has_value());
  EXPECT_TRUE(pattern->has_regexp_groups());
  EXPECT_EQ(pattern->protocol(), "*");
  EXPECT_TRUE(pattern->test("http://example.com/items/7"));
  EXPECT_FALSE(pattern->test("http://example.com/items/x"));
  EXPECT_TRUE(pattern->test("items/7", "https://shop.example.com/"));
  // Input that does not parse as a URL is a plain non-match, not an error.
  EXPECT_FALSE(pattern->test("not a url"));
  UrlPatternInit input;
  input.hostname = "EXAMPLE.com";
  // Dictionary input is normalized before matching: the dot segment goes, leaving /items/7.
  // Unnormalized, "./7" would not fit \d+.
  input.pathname = "/items/./7";
  const auto result = pattern->exec(input);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->hostname.input, "example.com");
  EXPECT_EQ(result->pathname.input, "/items/7");
  EXPECT_EQ(result->pathname.groups.front().second, "7");
}

}  // namespace
}  // namespace quorix::access

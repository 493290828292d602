#include "access/regexp_matcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix::access::regexp {
namespace {

constexpr std::string_view kUnset = "<unset>";

struct MatchCase {
  std::string_view source;
  std::string_view subject;
  bool ignore_case;
  std::vector<std::string_view> captures;  // empty: no match; kUnset: an unset group
};

std::vector<std::string_view> flatten(const ExecResult& result) {
  std::vector<std::string_view> out;
  if (result.verdict == Verdict::undecided) out.push_back("<undecided>");
  for (const auto& capture : result.captures) out.push_back(capture ? *capture : kUnset);
  return out;
}

// Expected results are ECMAScript's (flags "v"/"vi"); each case runs on both engines.
const MatchCase kMatchCases[] = {
    {"^(.*)(.*)?$", "foobar", false, {"foobar", "foobar", kUnset}},  // an empty optional iteration fails
    {"^(a?)?$", "", false, {"", kUnset}},
    {"^((?:.*)*)$", "ab", false, {"ab", "ab"}},
    {"^([^\\/]+?)(?:\\/([^\\/]+?))?$", "a/b", false, {"a/b", "a", "b"}},
    {"^(a|ab)(c|bcd)$", "abcd", false, {"abcd", "a", "bcd"}},  // leftmost alternative first
    {"^(.*?)b(.*)$", "abab", false, {"abab", "a", "ab"}},       // lazy, then greedy
    {"^foo$", "FOO", true, {"FOO"}},
    {"^[^a]$", "A", true, {}},
    {"^[a-c]+$", "AbC", true, {"AbC"}},
    {"^\\/foo$", "/foo/", false, {}},
    {"^(?:\\/(.*))?$", "", false, {"", kUnset}},
    {"^x{2,3}$", "xxxx", false, {}},
    {"^x{2,3}$", "xxx", false, {"xxx"}},
    {"^[\\d&&[0-5]]+$", "0123", false, {"0123"}},
    {"^[\\d&&[0-5]]+$", "0129", false, {}},
    {"^[\\w--\\d]+$", "ab_", false, {"ab_"}},
    {"^[\\w--\\d]+$", "a1", false, {}},
    {"^[[a-c][x-z]]+$", "azb", false, {"azb"}},
    {"^[\\q{a|b}]+$", "abba", false, {"abba"}},
    {"^\\u{61}\\x62\\u0063$", "abc", false, {"abc"}},
    {"^[^]$", "\n", false, {"\n"}},
    {"^.$", "\n", false, {}},
    {"^\\p{Lu}\\P{Lu}$", "Ab", false, {"Ab"}},
    {"^caf\\u00e9$", "caf\xC3\xA9", false, {}},  // subjects are ASCII; a non-ASCII escape never matches
};

TEST(RegexpMatcher, MatchesAsEcmascriptOnBothEngines) {
  for (const MatchCase& c : kMatchCases) {
    for (auto preference : {EnginePreference::linear_if_possible, EnginePreference::backtracking}) {
      const auto matcher = Matcher::compile(c.source, c.ignore_case, preference);
      ASSERT_TRUE(matcher.has_value()) << c.source << ": " << matcher.error();
      EXPECT_EQ(flatten(matcher->exec(c.subject)), c.captures)
          << c.source << " on \"" << c.subject << "\" with the " << (matcher->is_linear() ? "linear" : "backtracking")
          << " engine";
    }
  }
}

TEST(RegexpMatcher, ChoosesTheLinearEngineWhereItReaches) {
  EXPECT_TRUE(Matcher::compile("^(.*)\\/([^\\/]+?)$", false, EnginePreference::linear_if_possible)->is_linear());
  for (std::string_view source : {"^(a)\\1$", "^(?=a)a$", "^\\bfoo$", "^(?<=a)b$"}) {
    const auto matcher = Matcher::compile(source, false, EnginePreference::linear_if_possible);
    ASSERT_TRUE(matcher.has_value()) << source;
    EXPECT_FALSE(matcher->is_linear()) << source;
  }
  EXPECT_EQ(flatten(Matcher::compile("^(a)\\1$", false, EnginePreference::linear_if_possible)->exec("aa")),
            (std::vector<std::string_view>{"aa", "a"}));
}

// An engine that stops before it can tell reports so; giving up is never "no match".
TEST(RegexpMatcher, GivingUpIsUndecidedNotNoMatch) {
  struct Case {
    std::string source;
    std::string subject;
    EnginePreference preference;
  };
  std::string busy = "^";  // many states alive at every character
  for (int i = 0; i < 64; ++i) busy += "[a-z]*";
  const Case cases[] = {
      {"^(a+)+$", std::string(40, 'a') + "b", EnginePreference::backtracking},  // Boost's state limit
      {"^[a-z]*(?=a)[a-z]*$", std::string(1'000'000, 'a'), EnginePreference::backtracking},  // too long to try
      {busy + "$", std::string(kLinearWorkLimit / 64, 'a'), EnginePreference::linear_if_possible},
  };
  for (const Case& c : cases) {
    const auto matcher = Matcher::compile(c.source, false, c.preference);
    ASSERT_TRUE(matcher.has_value()) << c.source;
    EXPECT_EQ(matcher->is_linear(), c.preference == EnginePreference::linear_if_possible) << c.source;
    EXPECT_EQ(matcher->exec(c.subject).verdict, Verdict::undecided) << c.source;
    EXPECT_EQ(matcher->exec(c.subject.substr(0, 20)).verdict, Verdict::match) << c.source << " on a short subject";
  }
}

// Each is a SyntaxError for an ECMAScript engine with the "v" flag (or, the last ones,
// valid but refused by this engine).
TEST(RegexpMatcher, RefusesWhatTheVFlagRefuses) {
  for (std::string_view source :
       {"\\m", "a{", "a}", "]", "(", ")", "a**", "(?=a)*", "\\1", "\\k<x>", "[z-a]", "[\\d-z]", "[(]", "[a-z&&b]",
        "[a&&&b]", "[a--]", "[a||b]", "\\c1", "\\u{110000}", "\\00", "(?<a>x)(?<a>y)", "[a", "\\p{NotAProperty}",
        "(?i:a)", "[\\q{ab}]"}) {
    EXPECT_FALSE(Matcher::compile(source, false, EnginePreference::linear_if_possible).has_value()) << source;
  }
}

}  // namespace
}  // namespace quorix::access::regexp

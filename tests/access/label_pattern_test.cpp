#include "access/label_pattern.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace quorix::access {
namespace {

struct Case {
  const char* pattern;
  const char* label;
  bool matches;
};

void expect_all(std::span<const Case> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(label_matches(c.pattern, c.label), c.matches) << "pattern \"" << c.pattern << "\" label \"" << c.label << '"';
  }
}

TEST(LabelPattern, MatchesWholeLabelsCaseSensitively) {
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"", "", true},
      {"", "main", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"main-*", "main-", true},
      {"main-*", "main-report", true},
      {"main-*", "main", false},
      {"*-view", "report-view", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXcYYb", false},
      {"?", "a", true},
      {"?", "", false},
      {"??", "ab", true},
      {"win?", "win1", true},
      {"win?", "win12", false},
      {"win[123]", "win2", true},
      {"win[123]", "win4", false},
      {"win[!123]", "win4", true},
      {"win[!123]", "win2", false},
      {"[]]", "]", true},
      {"[!]]", "a", true},
      {"[!]]", "]", false},
      {"[abc", "[abc", true},
      {"[abc", "a", false},
      {"x[", "x[", true},
      {"a?c*", "abcdef", true},
      {"**main", "main", true},
  };
  expect_all(cases);
}

// Labels are UTF-8 text: "?", "[...]" and "[!...]" take one character, whatever the
// number of bytes that encode it. A byte that is not part of a well-formed sequence is
// a character of its own, so such labels still match exactly themselves.
TEST(LabelPattern, MatchesCharactersNotBytes) {
  const Case cases[] = {
      {"?", "\u00e9", true},                // e-acute, two bytes
      {"??", "\u00e9", false},
      {"caf?", "caf\u00e9", true},
      {"?", "\u20ac", true},                // euro sign, three bytes
      {"?", "\U0001F600", true},            // an emoji, four bytes
      {"????", "\U0001F600", false},
      {"[\u00e9a]", "\u00e9", true},
      {"[\u00e9a]", "a", true},
      {"[\u00e9a]", "\u00e8", false},      // shares its first byte with e-acute
      {"[!a]", "\u00e9", true},
      {"[!\u00e9]", "\u00e9", false},
      {"[!\u00e9]", "\u00e8", true},
      {"*\u00e9", "r\u00e9sum\u00e9", true},
      {"r?sum?", "r\u00e9sum\u00e9", true},
      {"\u00e9", "e", false},
      {"?", "\xff", true},                  // not UTF-8: one character per stray byte
      {"\xff", "\xfe", false},
      {"??", "\xff\xfe", true},
      {"?", "\xc3", true},                  // a sequence cut short is one character
  };
  expect_all(cases);
}

TEST(LabelPattern, StaysPolynomialOnPatternsThatBacktrackExponentially) {
  // A backtracking matcher explores about C(n, k) splits here; the table-based one
  // does pattern x label steps.
  const std::string label(4000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  EXPECT_FALSE(label_matches(pattern + "b", label));
  EXPECT_TRUE(label_matches(pattern, label));
}

}  // namespace
}  // namespace quorix::access

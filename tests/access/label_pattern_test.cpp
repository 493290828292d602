#include "access/label_pattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::access {
namespace {

TEST(LabelPattern, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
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
  for (const auto& c : cases) {
    EXPECT_EQ(label_matches(c.pattern, c.label), c.matches) << "pattern \"" << c.pattern << "\" label \"" << c.label << '"';
  }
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

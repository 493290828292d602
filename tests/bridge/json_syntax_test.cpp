#include "bridge/json_syntax.hpp"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/json_library.hpp"

namespace quorix::bridge {
namespace {

using quorix::testing::library_parse_error;

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Texts that pages send: the fast scan settles them itself.
TEST(JsonSyntax, ReadsCommonTextsInOnePass) {
  const std::string cases[] = {
      R"({"value":"x"})",
      R"({"url":"https://example.com/a?b=c#d","with":"the default browser"})",
      " \t\r\n[1, -0, 0.5, -12.25e+10, 3E-7, 1e99, true, false, null, \"\", {}, []] \n",
      R"({"a":{"b":[{"c":[[],{}]}]},"d":"\" \\ \/ \b \f \n \r \t \u00e9 \uD7FF \uE000 \u0000"})",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xF4\x8F\xBF\xBF\"",
      "12345678901234567890123456789",  // beyond 64 bits: the library reads a double
      std::string(100'000, ' ') + "\"" + std::string(100'000, 'x') + "\"",
      nested(1024),
      "\xEF\xBB\xBF {\"a\":1}",  // the library passes over a byte order mark
      R"(["\uD83D\uDE00 \udbff\udfff"])",
      "\"\xEF\xBF\xBD\"",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 120));
    EXPECT_TRUE(is_plainly_well_formed(text));
    EXPECT_EQ(json_syntax_error(text), std::nullopt);
  }
}

// Every malformed text, and the well-formed ones the scan leaves to the library: the
// verdict and the error text are the library's, byte for byte.
TEST(JsonSyntax, LeavesEverythingElseToTheLibrary) {
  const std::string cases[] = {
      // Well-formed, but not plainly so.
      "1e100",
      std::string(65, '1'),
      nested(1025),
      // Malformed.
      "",
      "   ",
      "{",
      "[1,]",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({1:2})",
      "[1 2]",
      "{}{}",
      "[] x",
      "01",
      "-",
      "-a",
      "1.",
      ".5",
      "1e",
      "1e+",
      "+1",
      "1e400",
      std::string(400, '9'),
      "tru",
      "nul",
      "True",
      "truex",
      "\"abc",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12G4\"",
      R"(["\uD83D"])",
      R"(["\uDE00"])",
      R"(["\uD83Dx"])",
      R"(["\uD83D\u0041"])",
      R"(["\uD83D\uD83D"])",
      R"(["\uD83D\n"])",
      std::string("\"a\0b\"", 5),
      "\"tab\there\"",
      "\"\x80\"",
      "\"\xC0\xAF\"",
      "\"\xE0\x80\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF0\x9F\x98\"",
      "\xEF\xBB{}",
      "[" + std::string(16, 'x') + "]",
      // Past the first 16 bytes of a string, where it is read 16 bytes at a time.
      "\"" + std::string(40, 'x') + "\x01" + "\"",
      "\"" + std::string(40, 'x') + "\x9F" + "\"",
      "\"" + std::string(40, 'x') + "\xC3" + "\"",
      "\"" + std::string(40, 'x') + "\xFF" + "\"",
      nested(100).substr(1),
      nested(100) + "]",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 120));
    EXPECT_FALSE(is_plainly_well_formed(text));
    EXPECT_EQ(json_syntax_error(text), library_parse_error(text));
  }
}

}  // namespace
}  // namespace quorix::bridge

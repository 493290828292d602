/*
 * Checks the rules for header names, header values and media types, and the header map that
 * ignores letter case. There are two rules for values: a valid one may be sent, while a readable
 * one is limited further to tabs and visible ASCII.
 */
#include "bridge/http.hpp"

#include <gtest/gtest.h>

namespace quorix::bridge {
namespace {

TEST(Http, HeaderNamesAreTokens) {
  for (const char* name : {"Quorix-Callback", "x", "A1!#$%&'*+-.^_`|~"}) EXPECT_TRUE(is_valid_header_name(name)) << name;
  for (const char* name : {"", "two words", "colon:", "tab\t", "quote\"", "(x)", "a/b", "caf\xC3\xA9", "a\nb"}) {
    EXPECT_FALSE(is_valid_header_name(name)) << name;
  }
}

TEST(Http, HeaderValuesHoldNoByteThatEndsOrSplitsAField) {
  // High bytes and 0x7F are valid in a value, although the readable rule below refuses them.
  for (const char* value : {"", "text/plain", " spaced\t", "caf\xC3\xA9", "\x7F"}) {
    EXPECT_TRUE(is_valid_header_value(value)) << value;
  }
  // The explicit length keeps the NUL inside the string; without it the value would be just "a".
  for (const std::string& value : {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(is_valid_header_value(value));
  }
}

TEST(Http, ReadableValuesAreTabsAndVisibleAscii) {
  EXPECT_TRUE(is_readable_header_value(""));
  EXPECT_TRUE(is_readable_header_value("\t !~ azAZ09"));
  // 0x1F and 0x7F lie just outside the accepted range, which runs from space to tilde.
  for (const std::string& value : {std::string("\x7F"), std::string("\x1F"), std::string("\xC3\xA9"),
                                  std::string("\0", 1), std::string("\r"), std::string("\x80")}) {
    EXPECT_FALSE(is_readable_header_value(value)) << static_cast<int>(static_cast<unsigned char>(value[0]));
  }
}

TEST(Http, MediaTypesFollowTheHttpGrammar) {
  // Outer spaces and empty parameters are tolerated, and a quoted value may hold an escaped quote.
  for (const char* value : {"application/json", "APPLICATION/JSON", "text/plain; charset=utf-8",
                            "text/plain;charset=\"utf-8\"", " text/plain ", "a/b;", "a/b; ;c=d", "a/b; q=\"x\\\"y\"",
                            "vnd.x+json/y.z-1"}) {
    EXPECT_TRUE(is_valid_media_type(value)) << value;
  }
  // A parameter that is present needs both a name and a value, and a quoted value must be closed;
  // a backslash at the very end closes nothing.
  for (const char* value : {"", "application", "application/", "/json", "a/b/c", "a b/c", "a/b; c", "a/b; c=",
                            "a/b; =d", "a/b; c=\"open", "a/b c", "a/b; c=d e", "a/b;c=\"x\\"}) {
    EXPECT_FALSE(is_valid_media_type(value)) << value;
  }
}

TEST(Http, HeaderLookupIgnoresLetterCase) {
  HeaderMap headers;
  headers.append("Content-Type", "a/b");
  headers.append("content-type", "c/d");
  // Append keeps both entries and find returns the first. Set then replaces the two with a single
  // one.
  EXPECT_EQ(headers.find("CONTENT-TYPE").value_or(""), "a/b");
  headers.set("CONTENT-type", "e/f");
  ASSERT_EQ(headers.entries().size(), 1u);
  EXPECT_EQ(headers.find("content-type").value_or(""), "e/f");
  EXPECT_FALSE(headers.contains("Content"));
}

}  // namespace
}  // namespace quorix::bridge

/*
 * Checks the text that ScriptBuilder assembles: escaped content for single-quoted script strings,
 * byte arrays and plain numbers. Small tables fix the exact output, and a simple byte-by-byte
 * escaper serves as the reference for long inputs.
 */
#include "bridge/script_builder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::bridge {
namespace {

TEST(ScriptBuilder, QuotesBackslashesQuotesAndLineBreaksOnly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Double quotes and NUL bytes pass through unchanged. A backslash and a quote are escaped
  // separately, so \' becomes \\\' with three backslashes.
  const Case cases[] = {
      {"", ""},
      {"plain \"double\"", "plain \"double\""},
      {"it's", "it\\'s"},
      {"a\\b", "a\\\\b"},
      {"\\'", "\\\\\\'"},
      {"''\\\\", "\\'\\'\\\\\\\\"},
      {"[1,\n2]\r\n", "[1,\\n2]\\r\\n"},
      {std::string("nul\0x", 5), std::string("nul\0x", 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptBuilder().quoted(c.text).build(), c.expected) << c.text;
}

TEST(ScriptBuilder, QuotesSpecialBytesAtEveryPositionOfTheScannedBlocks) {
  // Texts of many lengths with special bytes placed across the scanner's block edges,
  // checked against escaping one byte at a time.
  const auto reference = [](std::string_view text) {
    std::string expected;
    for (const char c : text) {
      if (c == '\\' || c == '\'') expected += {'\\', c};
      else if (c == '\n') expected += "\\n";
      else if (c == '\r') expected += "\\r";
      else expected += c;
    }
    return expected;
  };
  for (std::size_t length = 0; length <= 400; ++length) {
    // Step 1 makes every byte special; the others fall just before, on and after multiples of 16
    // and 64. Odd steps cycle through all four special bytes, while steps 16 and 64 hit index 3
    // alone, the carriage return.
    for (std::size_t step : {1u, 3u, 15u, 16u, 17u, 63u, 64u, 65u}) {
      std::string text(length, 'a');
      for (std::size_t i = step - 1; i < length; i += step) text[i] = "\\'\n\r"[i % 4];
      ASSERT_EQ(ScriptBuilder().quoted(text).build(), reference(text)) << "length " << length << ", step " << step;
    }
  }
  // Long texts are written through a buffer in chunks: escapes fall on its edges too.
  std::string text(40000, 'x');
  // The gap runs from 1 to 97 and starts over, so escapes drift across any fixed chunk size.
  for (std::size_t i = 7, gap = 1; i < text.size(); i += gap, gap = gap % 97 + 1) text[i] = "\\'\n\r"[i % 4];
  EXPECT_EQ(ScriptBuilder().quoted(text).build(), reference(text));
  // Every byte doubles here: 20000 quotes become 40000 bytes.
  const std::string all_special(20000, '\'');
  EXPECT_EQ(ScriptBuilder().quoted(all_special).build(), reference(all_special));
}

TEST(ScriptBuilder, WritesBytesAsAJsonArrayOfNumbers) {
  // The values sit where the digit count changes, 9 to 10 and 99 to 100, and 0xFF must read as
  // 255, not as a negative char.
  const std::string bytes("\x00\x09\x0A\x63\x64\xFF", 6);
  EXPECT_EQ(ScriptBuilder().byte_array(bytes).build(), "[0,9,10,99,100,255]");
  EXPECT_EQ(byte_array_size(bytes), std::string("[0,9,10,99,100,255]").size());
  EXPECT_EQ(ScriptBuilder().byte_array("").build(), "[]");
  EXPECT_EQ(byte_array_size(""), 2u);
  EXPECT_EQ(ScriptBuilder().text("n=").number(0).text(",").number(4294967295u).build(), "n=0,4294967295");
}

}  // namespace
}  // namespace quorix::bridge

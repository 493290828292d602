#include "bridge/callback_script.hpp"

#include <gtest/gtest.h>

namespace quorix::bridge {
namespace {

std::string runner(std::uint32_t id, std::string_view value) {
  return "window.__QUORIX_BRIDGE__.runCallback(" + std::to_string(id) + ", " + std::string(value) + ")";
}

TEST(CallbackScript, LongObjectsAndArraysAreParsedFromAQuotedString) {
  struct Case {
    std::string json;
    bool parsed;
  };
  const auto padded = [](char open, std::size_t size) {
    std::string text(1, open);
    text += "\n\"it's \\\\\",";
    text.append(size - text.size() - 1, '1');
    text += open == '[' ? ']' : '}';
    return text;
  };
  const Case cases[] = {
      {padded('[', kLiteralJsonLimit), false},
      {padded('[', kLiteralJsonLimit + 1), true},
      {padded('{', kLiteralJsonLimit + 1), true},
      {"\"" + std::string(kLiteralJsonLimit + 5, 's') + "\"", false},
      {std::string(kLiteralJsonLimit + 5, '1'), false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string escaped;
    for (const char ch : c.json) {
      if (ch == '\\' || ch == '\'') escaped += {'\\', ch};
      else if (ch == '\n') escaped += "\\n";
      else escaped += ch;
    }
    const auto expected = c.parsed ? runner(3, "JSON.parse('" + escaped + "')") : runner(3, c.json);
    EXPECT_EQ(json_callback_script(3, c.json), expected) << c.json.size();
  }
}

TEST(CallbackScript, LongByteArraysAreParsedToo) {
  // n bytes of 255 are written as "[255,...,255]": 4 * n + 1 characters.
  const auto array = [](std::size_t count) {
    std::string text = "[255";
    for (std::size_t i = 1; i < count; ++i) text += ",255";
    return text + "]";
  };
  EXPECT_EQ(bytes_callback_script(4, std::string(2559, '\xFF')), runner(4, array(2559))) << "10237 characters";
  EXPECT_EQ(bytes_callback_script(4, std::string(2560, '\xFF')), runner(4, "JSON.parse('" + array(2560) + "')"))
      << "10241 characters";
  EXPECT_EQ(bytes_callback_script(4, "\x01\x02"), runner(4, "[1,2]"));
}

TEST(CallbackScript, ConsoleErrorsCarryTheMessageAsAJsonString) {
  EXPECT_EQ(console_error_script("bad \"x\"\n"), "console.error(\"bad \\\"x\\\"\\n\")");
  EXPECT_EQ(console_error_script("caf\xC3\xA9 \xFF"), "console.error(\"caf\xC3\xA9 \xEF\xBF\xBD\")");
}

}  // namespace
}  // namespace quorix::bridge

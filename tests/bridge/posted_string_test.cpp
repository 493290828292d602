#include "bridge/posted_string.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorix::bridge {
namespace {

using namespace std::string_literals;

/// U+FFFD in UTF-8: what a surrogate without its pair reads as.
const std::string kReplacement = "\xEF\xBF\xBD";

// The JSON forms as the runtime and JSON.stringify write them; the string must read as the
// page's text does when the engine hands it over as UTF-8.
TEST(PostedString, ReadsTheStringOfTheRuntimesJsonFormWhole) {
  struct Case {
    std::string json;
    std::optional<std::string> posted;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("{\"cmd\":\"x\"}\u0000junk")", "{\"cmd\":\"x\"}\0junk"s},
      {R"("\ud800")", kReplacement},
      {R"("a\uDC00b")", "a" + kReplacement + "b"},
      {R"("\ud800\u0041")", kReplacement + "A"},
      {R"("\ud800\ud800\udc00")", kReplacement + "\xF0\x90\x80\x80"},
      {R"("\udc00\ud800")", kReplacement + kReplacement},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\\ud800")", "\\ud800"},
      {R"("\\\ud800")", "\\" + kReplacement},
      {R"("\ud80")", std::nullopt},
      {R"("\ud800)", std::nullopt},
      {R"({"a":"\ud800"})", std::nullopt},
      {"42", std::nullopt},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"\"x\"\0\"y\""s, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(posted_string_from_json(c.json), c.posted);
  }
}

}  // namespace
}  // namespace quorix::bridge

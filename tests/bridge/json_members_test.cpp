#include "bridge/json_members.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorix::bridge {
namespace {

using nlohmann::json;

// Each member's text is what the library reads for it; a repeated name gives the last one,
// which is the one the library's object keeps.
TEST(JsonMembers, FindsTheTextOfTheLastMemberOfEachNameAsTheLibraryReadsIt) {
  const std::string_view cases[] = {
      R"({"cmd":"a","payload":{"x":[1,{"payload":2}],"y":"}]\"\\"},"z":true})",
      R"({"payload":"p","payload":[1,2,3]})",
      R"({"pay\u006coad":  -1.5e3 , "n":null})",
      R"({"payload":[],"q":{"payload":{}}})",
      "{\"payload\" : \"\\\\\\\"}\" }",
      R"({"payloads":1,"payloa":2})",
      R"({"a":"\\","payload":"\\\\","b":"\"\\"})",
      R"( {"a":[1,{"payload":2}], "payload" : {"payload":"x"},"payload":3 ,"z":"\u00e9"} )",
      R"({"payload":"\uD83D\uDE00","n":1e100})",
      R"({})",
  };
  constexpr std::string_view kNames[] = {"payload", "n", "z"};
  for (const auto text : cases) {
    SCOPED_TRACE(text);
    const auto whole = json::parse(text);
    std::optional<std::string_view> found[std::size(kNames)];
    find_last_json_members(trimmed_json_value(text), kNames, found);
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const auto member = whole.find(kNames[i]);
      ASSERT_EQ(found[i].has_value(), member != whole.end()) << kNames[i];
      if (found[i]) {
        EXPECT_EQ(json::parse(*found[i]), *member) << kNames[i];
      }
    }
  }
}

TEST(JsonMembers, AStringWithoutEscapesIsReadInPlaceAndOneWithEscapesDecoded) {
  const std::string_view plain = R"("plugin:opener|open_url")";
  const JsonString read(plain);
  EXPECT_EQ(read.value(), "plugin:opener|open_url");
  EXPECT_EQ(read.value().data(), plain.data() + 1) << "a plain string is viewed, not copied";

  EXPECT_EQ(JsonString(R"("a\"b\\c\u00e9\n")").value(), "a\"b\\c\u00e9\n");
}

// How a web view that hands over a posted string as JSON text (WebView2) gives the string
// whole: a NUL in it stays in it.
TEST(JsonMembers, ReadsTheStringThatAJsonTextHolds) {
  using namespace std::string_literals;
  EXPECT_EQ(json_string_value(R"("{\"cmd\":1}\u0000junk")"), "{\"cmd\":1}\0junk"s);
  EXPECT_EQ(json_string_value(R"( "caf\u00e9" )"), "caf\u00e9");
  for (const auto& not_one_string : {R"({"a":"b"})"s, R"(["a"])"s, R"("a" x)"s, "\"a\"\0\"b\""s, R"("a)"s, ""s}) {
    EXPECT_EQ(json_string_value(not_one_string), std::nullopt) << not_one_string;
  }
}

TEST(JsonMembers, ComparesANameWithoutDecodingAStringTooLongToHoldIt) {
  EXPECT_TRUE(json_string_equals(R"("cmd")", "cmd"));
  EXPECT_TRUE(json_string_equals(R"("\u0063\u006d\u0064")", "cmd"));
  EXPECT_FALSE(json_string_equals(R"("cmd ")", "cmd"));
  // Longer than any escaped form of "cmd" could be: judged by its length alone.
  EXPECT_FALSE(json_string_equals('"' + std::string(1000, 'c') + "\\n\"", "cmd"));
}

TEST(JsonMembers, FindsAMemberByWhereItsNameStarts) {
  const std::string_view object = R"({"a":1, "b" : [2,"]"] ,"c":"}"})";
  const auto member = json_member_at(object, object.find("\"b\""));
  EXPECT_EQ(member.name, R"("b")");
  EXPECT_EQ(member.value, R"([2,"]"])");
  EXPECT_EQ(json_string_at(object, object.find("\"}\"")), R"("}")");
}

}  // namespace
}  // namespace quorix::bridge

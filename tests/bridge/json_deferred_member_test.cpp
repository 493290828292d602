/*
 * Holds parse_deferring_member to the JSON library's own parser. For each text, reference() parses
 * the whole and splits off the member; the test then compares success, error text, remaining value
 * and the member's value. Since the expectations are computed, a new case needs only its text.
 */
#include "bridge/json_deferred_member.hpp"

#include <gtest/gtest.h>

namespace quorix::bridge {
namespace {

using nlohmann::json;

/// What the library's own parser makes of `text`: the value with the member set to null,
/// and the member's value, or the parser's error text.
struct Reference {
  std::optional<json> value;
  std::optional<json> member;
  std::string error;
};

Reference reference(std::string_view text, const std::string& member) {
  Reference result;
  try {
    result.value = json::parse(text);
  } catch (const json::exception& error) {
    result.error = error.what();
    return result;
  }
  if (result.value->is_object() && result.value->contains(member)) {
    // The name stays in the object with null in place of its value, so {"payload":true} gives the
    // value {"payload":null} and the member true.
    result.member = std::exchange((*result.value)[member], nullptr);
  }
  return result;
}

TEST(JsonDeferredMember, ReadsWhatTheLibraryReadsLeavingOutOneMember) {
  const std::string_view cases[] = {
      R"({"cmd":"a","payload":{"x":[1,{"payload":2}],"y":"}]\"\\"},"z":true})",
      R"({"payload":"p","payload":[1,2,3]})",
      R"({"pay\u006coad":  -1.5e3 , "n":null})",
      R"({"payload":[],"q":{"payload":{}}})",
      "\xEF\xBB\xBF {\"payload\" : \"\\\"}\" }\t\n",
      R"({"payloads":1,"payloa":2})",
      R"({"payload":true})",
      R"( {"a":[1,{"payload":2}], "payload" : {"payload":"x"},"payload":3 ,"z":"\u00e9"} )",
      R"({"payload":"\uD83D\uDE00","n":1e100})",
      R"([{"payload":1}])",
      R"("payload")",
      R"({"payload":[1,2})",
      R"({"payload":"\ud800"})",
      R"({"payload":1e999})",
      R"({"payload":1} x)",
      "",
  };
  for (const auto text : cases) {
    const auto expected = reference(text, "payload");
    const auto read = parse_deferring_member(text, "payload");
    ASSERT_EQ(read.has_value(), expected.value.has_value()) << text;
    // Both sides failed here, so the error text is all that is left to compare.
    if (!read) {
      EXPECT_EQ(read.error(), expected.error) << text;
      continue;
    }
    EXPECT_EQ(read->value, *expected.value) << text;
    ASSERT_EQ(read->member_text.has_value(), expected.member.has_value()) << text;
    if (read->member_text) {
      // The member comes back as unparsed text, so it is parsed before comparing; spacing and
      // escapes in it may differ from what the library would write.
      EXPECT_EQ(json::parse(*read->member_text), *expected.member) << text;
    }
  }
}

}  // namespace
}  // namespace quorix::bridge

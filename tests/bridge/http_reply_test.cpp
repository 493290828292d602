/*
 * Checks how a command's reply becomes an HTTP response. The reply's text or bytes move into the
 * body, a failure value is written as JSON, and a header tells success from failure because the
 * status is 200 for a failure too.
 */
#include "bridge/http_reply.hpp"

#include <gtest/gtest.h>

#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

TEST(HttpReply, RepliesTravelAsTheBodyWithoutBeingCopied) {
  // 65536 bytes do not fit inside a string object, so a move keeps the heap buffer and its
  // address. An equal address below therefore proves that nothing was copied.
  std::string json(1 << 16, '1');
  const char* json_bytes = json.data();
  const auto json_response = reply_response(JsonReply{std::move(json)});
  EXPECT_EQ(json_response.body.data(), json_bytes);
  EXPECT_EQ(json_response.body.size(), 1u << 16);

  std::string bytes(1 << 16, '\0');
  const char* raw = bytes.data();
  const auto bytes_response = reply_response(BytesReply{std::move(bytes)});
  EXPECT_EQ(bytes_response.body.data(), raw);
  EXPECT_EQ(bytes_response.headers.find("Content-Type").value_or(""), "application/octet-stream");
}

TEST(HttpReply, AFailureValueIsWrittenAsJson) {
  const auto response = reply_response(FailureReply{nlohmann::json{{"code", 7}, {"text", "no"}}});
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"({"code":7,"text":"no"})");
  EXPECT_EQ(response.headers.find(names::kResponseHeader).value_or(""), "error");
}

TEST(HttpReply, AFailureTextIsWrittenAsTheJsonLibraryWritesIt) {
  struct Case {
    std::string text;
    std::string json;
  };
  // 0x01 is escaped, while 0x7F and valid UTF-8 pass as they are. Invalid UTF-8 makes the library
  // throw, and its message becomes the JSON string: in "bad\xFF" the byte follows three letters,
  // hence index 3.
  const Case cases[] = {
      {"Command plugin:opener|open_url not allowed by ACL", R"("Command plugin:opener|open_url not allowed by ACL")"},
      {"", R"("")"},
      {"say \"hi\" C:\\x", R"("say \"hi\" C:\\x")"},
      {"tab\tline\n\x01\x7F", "\"tab\\tline\\n\\u0001\x7F\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"bad\xFF", R"("[json.exception.type_error.316] invalid UTF-8 byte at index 3: 0xFF")"},
  };
  for (const auto& c : cases) {
    // A plain text and a ready JSON value must come out the same.
    EXPECT_EQ(reply_response(failure(c.text)).body, c.json) << c.text;
    EXPECT_EQ(failure_json(FailureReply{nlohmann::json(c.text)}), c.json) << c.text;
  }
}

}  // namespace
}  // namespace quorix::bridge

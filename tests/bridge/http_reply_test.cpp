#include "bridge/http_reply.hpp"

#include <gtest/gtest.h>

#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

TEST(HttpReply, RepliesTravelAsTheBodyWithoutBeingCopied) {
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

}  // namespace
}  // namespace quorix::bridge

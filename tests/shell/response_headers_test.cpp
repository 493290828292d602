#include "shell/response_headers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/asset_protocol.hpp"
#include "bridge/http_reply.hpp"
#include "shell/request_body.hpp"

namespace quorix::shell {
namespace {

TEST(ResponseHeaders, SendsValidFieldsOnly) {
  struct Case {
    const char* name;
    std::string field;
    std::string value;
    bool sendable;
  };
  const Case cases[] = {
      {"a content type", "Content-Type", "application/json; charset=utf-8", true},
      {"a wildcard", "Access-Control-Allow-Origin", "*", true},
      {"an empty value", "X-Empty", "", true},
      {"a tab inside the value", "X-Tab", "a\tb", true},
      {"every token character in the name", "A1!#$%&'*+-.^_`|~", "v", true},
      {"an empty name", "", "v", false},
      {"a space in the name", "X Field", "v", false},
      {"a colon in the name", "X:Field", "v", false},
      {"a line break in the name", "X\r\nSet-Cookie", "v", false},
      {"a non-ASCII name", "X-\xC3\xA9", "v", false},
      {"CR LF in the value", "X-Injected", "a\r\nSet-Cookie: b", false},
      {"a lone LF in the value", "X-Injected", "a\nb", false},
      {"a lone CR in the value", "X-Injected", "a\rb", false},
      {"NUL in the value", "X-Cut", std::string("a\0b", 3), false},
      {"another control byte in the value", "X-Control",
       "a\x01"
       "b",
       false},
      {"DEL in the value", "X-Control", "a\x7F", false},
      {"UTF-8 in the value", "X-Text", "caf\xC3\xA9", false},
      {"a byte that is not UTF-8 in the value", "X-Text", "\xFF", false},
      {"a stated length", "Content-Length", "4", false},
      {"a stated length in other letter case", "content-length", "4", false},
      {"a transfer coding", "Transfer-Encoding", "chunked", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_sendable_response_header(c.field, c.value), c.sendable) << c.name;
  }
}

TEST(ResponseHeaders, SendsEveryFieldTheHostMakes) {
  context::AssetTable assets{{"/index.html", {'<', 'p', '>'}}};
  const auto asset = [&](const char* url) {
    return bridge::answer_asset_request(
        assets, bridge::HttpRequest{.method = "GET", .url = url, .headers = {}, .body = {}}, "https://erp.quorix.app");
  };
  const std::vector<bridge::HttpResponse> responses = {
      bridge::preflight_response(),
      bridge::text_response(403, "forbidden"),
      bridge::internal_error_response(),
      bridge::reply_response(bridge::JsonReply{"{}"}),
      bridge::reply_response(bridge::BytesReply{"\x01\x02"}),
      bridge::reply_response(bridge::FailureReply{"no such command"}),
      body_refusal_response(BodyRefusal::too_large),
      body_refusal_response(BodyRefusal::over_budget),
      asset("quorix://localhost/index.html"),
      asset("quorix://localhost/missing.js"),
  };
  for (const auto& response : responses) {
    ASSERT_FALSE(response.headers.empty());
    for (const auto& [name, value] : response.headers.entries()) {
      EXPECT_TRUE(is_sendable_response_header(name, value)) << name << ": " << value;
    }
  }
}

}  // namespace
}  // namespace quorix::shell

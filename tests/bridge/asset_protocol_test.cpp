#include "bridge/asset_protocol.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"

namespace quorix::bridge {
namespace {

TEST(AssetProtocol, AnswersEveryRequestOfThisClientWithNotFound) {
  struct Case {
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {"quorix://localhost/index.html?v=2#top", "asset not found: /index.html"},
      {"http://quorix.localhost/", "asset not found: /"},
      {"http://quorix.localhost/assets/app%20main.js", "asset not found: /assets/app main.js"},
  };
  testing::BridgeHarness harness;
  harness.run({[&] {
    const auto& handler = harness.protocol("main", names::kAssetProtocol);
    for (const auto& c : cases) {
      auto future = testing::BridgeHarness::send_to(handler, HttpRequest{.method = "GET", .url = c.url});
      const auto response = testing::response_now(future);
      ASSERT_TRUE(response) << c.url;
      EXPECT_EQ(response->status, 500) << c.url;
      EXPECT_EQ(response->headers.find("Content-Type").value_or(""), "text/plain") << c.url;
      EXPECT_EQ(response->headers.find("Access-Control-Allow-Origin").value_or(""), testing::kAppOrigin) << c.url;
      EXPECT_FALSE(response->headers.contains("Content-Security-Policy")) << c.url;
      EXPECT_EQ(response->body, c.body) << c.url;
    }
  }});
}

TEST(AssetProtocol, ServesAnAssetThatTheTableHolds) {
  const context::AssetTable assets = {{"/app.js", {'1', ';'}}, {"/a b.css", {'x'}}};
  const auto script = answer_asset_request(assets, {.method = "GET", .url = "quorix://localhost/app.js?x#y"}, "null");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.headers.find("Content-Type").value_or(""), "text/javascript");
  EXPECT_EQ(script.headers.find("Access-Control-Allow-Origin").value_or(""), "null");
  EXPECT_EQ(script.body, "1;");
  const auto style = answer_asset_request(assets, {.method = "GET", .url = "quorix://localhost/a%20b.css"}, "null");
  EXPECT_EQ(style.headers.find("Content-Type").value_or(""), "text/css");
  EXPECT_EQ(answer_asset_request(assets, {.method = "GET", .url = "quorix://localhost/APP.js"}, "null").status, 500);
}

TEST(AssetProtocol, SerializesOrigins) {
  struct Case {
    const char* url;
    const char* origin;
  };
  const Case cases[] = {
      {"https://erp.example.test/orders?x", "https://erp.example.test"},
      {"http://quorix.localhost:8080/", "http://quorix.localhost:8080"},
      {"https://erp.example.test:443/", "https://erp.example.test"},
      {"quorix://localhost/", "null"},
      {"file:///C:/x", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(serialized_origin(*url::Url::parse(c.url)), c.origin) << c.url;
}

}  // namespace
}  // namespace quorix::bridge

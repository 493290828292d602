#include "bridge/asset_protocol.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"

namespace quorix::bridge {
namespace {

TEST(AssetProtocol, AnswersEveryRequestOfThisClientWithNotFoundToTheWebViewThatAsked) {
  struct Case {
    std::string url;
    std::string body;
    /// What the requesting web view showed at the time, and the origin it may read from.
    std::string web_view_url;
    std::string origin;
  };
  const std::string app_origin(testing::kAppOrigin);
  const std::string front_end = app_origin + "/orders";
  const Case cases[] = {
      {"quorix://localhost/index.html?v=2#top", "asset not found: /index.html", front_end, app_origin},
      {"http://quorix.localhost/", "asset not found: /", front_end, app_origin},
      {"http://quorix.localhost/assets/app%20main.js", "asset not found: /assets/app main.js", front_end, app_origin},
      {"http://quorix.localhost/", "asset not found: /", "https://elsewhere.example.test:8443/page?x",
       "https://elsewhere.example.test:8443"},
      {"http://quorix.localhost/", "asset not found: /", "about:blank", "null"},
      {"http://quorix.localhost/", "asset not found: /", "", "null"},
  };
  testing::BridgeHarness harness;
  harness.run({[&] {
    const auto& handler = harness.protocol("main", names::kAssetProtocol);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.web_view_url);
      auto future = testing::BridgeHarness::send_to(
          handler,
          HttpRequest{.method = "GET", .url = c.url, .headers = {}, .body = {}, .web_view_url = c.web_view_url});
      const auto response = testing::response_now(future);
      ASSERT_TRUE(response) << c.url;
      EXPECT_EQ(response->status, 500) << c.url;
      EXPECT_EQ(response->headers.find("Content-Type").value_or(""), "text/plain") << c.url;
      EXPECT_EQ(response->headers.find("Access-Control-Allow-Origin").value_or(""), c.origin) << c.url;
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

#include "context/origins.hpp"

#include <gtest/gtest.h>

namespace quorix::context {
namespace {

url::Url parse(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed) throw std::invalid_argument("test URL does not parse");
  return *parsed;
}

const url::Url kAppUrl = parse("https://erp.example.test/");

std::string start_url_of(std::string address, const url::Url& app_url = kAppUrl) {
  WindowDefinition window;
  window.url = std::move(address);
  auto resolved = start_url(window, app_url);
  return resolved ? resolved->href() : "failure: " + resolved.error();
}

TEST(StartUrl, IndexHtmlExactlyIsTheApplicationUrlItself) {
  EXPECT_EQ(start_url_of("index.html"), "https://erp.example.test/");
  EXPECT_EQ(start_url_of("index.html", parse("https://erp.example.test/app/?tenant=1")),
            "https://erp.example.test/app/?tenant=1");
}

TEST(StartUrl, EveryOtherAddressIsResolvedOrUsedAsItStands) {
  struct Case {
    const char* address;
    const char* expected;
  };
  const Case cases[] = {
      {"index.htm", "https://erp.example.test/index.htm"},
      {"Index.html", "https://erp.example.test/Index.html"},
      {"INDEX.HTML", "https://erp.example.test/INDEX.HTML"},
      {"index.html?tab=2", "https://erp.example.test/index.html?tab=2"},
      {"index.html#top", "https://erp.example.test/index.html#top"},
      {"app/index.html", "https://erp.example.test/app/index.html"},
      {"/index.html", "https://erp.example.test/index.html"},
      {" index.html", "https://erp.example.test/index.html"},
      {"", "https://erp.example.test/"},
      {"https://elsewhere.example/x", "https://elsewhere.example/x"},
      {"quorix://localhost/page", "quorix://localhost/page"},
  };
  for (const auto& c : cases) EXPECT_EQ(start_url_of(c.address), c.expected) << "address \"" << c.address << '"';
}

TEST(StartUrl, FailsWhenTheAddressCannotBeResolved) {
  EXPECT_EQ(start_url_of("page", parse("mailto:someone@example.test")).rfind("failure: ", 0), 0u);
}

TEST(ApplicationUrl, IsTheFrontEndLocationOrTheInternalAssetOrigin) {
  AppConfig config;
  EXPECT_EQ(application_url(config, false).href(), "http://quorix.localhost/");
  EXPECT_EQ(application_url(config, true).href(), "https://quorix.localhost/");
  config.build.frontend_dist = std::filesystem::path("dist");
  EXPECT_EQ(application_url(config, false).href(), "http://quorix.localhost/");
  config.build.frontend_dist = kAppUrl;
  EXPECT_EQ(application_url(config, true), kAppUrl);
}

TEST(LocalOrigin, FollowsTheThreeRulesInOrder) {
  struct Case {
    const char* page;
    bool local;
  };
  const Case cases[] = {
      // The front-end origin, whatever the path, query, fragment or credentials.
      {"https://erp.example.test/", true},
      {"https://erp.example.test/sales/orders?id=7#line-3", true},
      {"https://erp.example.test:443/", true},
      {"https://ERP.Example.Test/", true},
      {"https://clerk:secret@erp.example.test/", true},
      // Same host, other port or scheme; other hosts.
      {"https://erp.example.test:8443/", false},
      {"http://erp.example.test/", false},
      {"wss://erp.example.test/", false},
      {"https://sub.erp.example.test/", false},
      {"https://erp.example.test.evil.example/", false},
      // The internal asset host, over http or https only.
      {"http://quorix.localhost/", true},
      {"https://quorix.localhost/any", true},
      {"http://quorix.localhost:8080/", true},
      {"ftp://quorix.localhost/", false},
      // Other name.localhost hosts need a registered application protocol; there is none.
      {"http://ipc.localhost/", false},
      {"http://other.localhost/", false},
      {"http://localhost/", false},
      // The development server never counts.
      {"http://localhost:4001/", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_local_url(parse(c.page), kAppUrl, {}), c.local) << c.page;
  }
}

TEST(LocalOrigin, ARegisteredApplicationProtocolMakesItsLocalhostNameLocal) {
  const std::set<std::string, std::less<>> protocols{"reports"};
  EXPECT_TRUE(is_local_url(parse("http://reports.localhost/x"), kAppUrl, protocols));
  EXPECT_TRUE(is_local_url(parse("https://reports.localhost/"), kAppUrl, protocols));
  EXPECT_FALSE(is_local_url(parse("reports://reports.localhost/"), kAppUrl, protocols));
  EXPECT_FALSE(is_local_url(parse("http://x.reports.localhost/"), kAppUrl, protocols));
  EXPECT_FALSE(is_local_url(parse("http://reports.localhost.example/"), kAppUrl, protocols));
}

}  // namespace
}  // namespace quorix::context

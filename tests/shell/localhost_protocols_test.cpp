#include "shell/localhost_protocols.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorix::shell {
namespace {

TEST(LocalhostProtocols, FiltersEveryPathOfTheProtocolsHost) {
  EXPECT_EQ(localhost_protocol_filter("ipc", false), "http://ipc.localhost/*");
  EXPECT_EQ(localhost_protocol_filter("quorix", false), "http://quorix.localhost/*");
  EXPECT_EQ(localhost_protocol_filter("quorix", true), "https://quorix.localhost/*");
}

TEST(LocalhostProtocols, NamesTheProtocolARequestAddresses) {
  struct Case {
    const char* url;
    bool https;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Aopener%7Copen_url", false, "ipc"},
      {"http://quorix.localhost/index.html?x=1#y", false, "quorix"},
      {"http://IPC.LOCALHOST/x", false, "ipc"},  // hosts are compared after canonicalisation
      {"http://quorix.localhost:8080/", false, "quorix"},
      {"https://quorix.localhost/", true, "quorix"},
      {"https://quorix.localhost/", false, std::nullopt},  // scheme of the other setting
      {"http://quorix.localhost/", true, std::nullopt},
      {"http://localhost/", false, std::nullopt},
      {"http://.localhost/", false, std::nullopt},
      {"http://ipc.localhost.example.com/", false, std::nullopt},
      {"https://erp.quorix.app/", false, std::nullopt},
      {"ipc://localhost/x", false, std::nullopt},
      {"not a url", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localhost_protocol_name(c.url, c.https), c.name) << c.url << (c.https ? " (https)" : "");
  }
}

TEST(LocalhostProtocols, JoinsResponseHeadersIntoOneBlockAndDropsLineBreaks) {
  bridge::HeaderMap headers;
  headers.append("Content-Type", "application/json");
  headers.append("Access-Control-Allow-Origin", "*");
  headers.append("X-Injected", "a\r\nSet-Cookie: b");
  headers.append("Quorix-Response", "ok");
  EXPECT_EQ(header_block(headers),
            "Content-Type: application/json\r\nAccess-Control-Allow-Origin: *\r\nQuorix-Response: ok");
  EXPECT_EQ(header_block({}), "");
}

TEST(LocalhostProtocols, GivesTheReasonPhraseOfEveryStatusTheHostSends) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(405), "Method Not Allowed");
  EXPECT_EQ(reason_phrase(413), "Content Too Large");
  EXPECT_EQ(reason_phrase(500), "Internal Server Error");
  EXPECT_EQ(reason_phrase(503), "Service Unavailable");
  EXPECT_EQ(reason_phrase(299), "");
}

}  // namespace
}  // namespace quorix::shell

/*
 * Feeds HTTP requests to read_invoke_request and checks the InvokeRequest that comes back: command
 * from the path, callback numbers from headers, body by content type, and the key, origin and
 * headers. Each test builds its request with invoke_post and alters the part it is about. Most go
 * through a local helper that turns a read error into an exception, so they can compare fields
 * directly.
 */
#include "bridge/invoke_endpoint.hpp"

#include <gtest/gtest.h>

#include "tests/support/bridge_harness.hpp"

namespace quorix::bridge {
namespace {

using testing::invoke_post;

constexpr std::string_view kKey = "0123456789abcdefghij";

// Throws the reader's error text, so a request that should read but does not fails its test with
// the reason. The request is taken by value and moved on, which the large-body test relies on to
// follow one buffer through.
InvokeRequest read(HttpRequest request) {
  auto read_request = read_invoke_request(std::move(request));
  if (!read_request) throw std::logic_error(read_request.error());
  return std::move(read_request).value();
}

TEST(RequestReader, TheCommandKeyIsThePercentDecodedPathWithoutQuery) {
  struct Case {
    std::string url;
    std::string command;
  };
  // Decoding happens once, on the path without its leading slash. Bytes that are not UTF-8 become
  // U+FFFD one by one, and a broken escape such as %zz stays as written. The "bad" literal is
  // split because the b of "byte" would otherwise be read as one more hex digit of \xBD.
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Awindow%7Cset_title", "plugin:window|set_title"},
      {"ipc://localhost/plugin%3Awindow%7Cset_title", "plugin:window|set_title"},
      {"http://ipc.localhost/greet?x=%7C#frag", "greet"},
      {"http://ipc.localhost/a%2Fb%20c", "a/b c"},
      {"http://ipc.localhost/bad%FFbyte%C3", "bad\xEF\xBF\xBD" "byte\xEF\xBF\xBD"},
      {"http://ipc.localhost/", ""},
      {"http://ipc.localhost/%zz", "%zz"},
      {"not a url", ""},
  };
  for (const auto& c : cases) {
    auto request = invoke_post("/", kKey);
    request.url = c.url;
    EXPECT_EQ(read(std::move(request)).command, c.command) << c.url;
  }
}

TEST(RequestReader, ReadsCallbackIdentifiersInDecimalWithOneOptionalPlus) {
  struct Case {
    const char* value;
    std::uint32_t expected;
  };
  // Leading zeros do not mean octal, and 4294967295 is the largest value 32 bits hold.
  const Case cases[] = {{"0", 0}, {"+7", 7}, {"007", 7}, {"4294967295", 4294967295u}};
  for (const auto& c : cases) {
    const auto request =
        read(invoke_post("/greet", kKey, {{std::string(names::kCallbackHeader), c.value},
                                           {std::string(names::kErrorHeader), c.value}}));
    EXPECT_EQ(request.callback, c.expected) << c.value;
    EXPECT_EQ(request.error, c.expected) << c.value;
  }
}

TEST(RequestReader, ReadsTheBodyAsJsonOrBytesByContentType) {
  const std::optional<std::string> absent;
  struct Case {
    const char* what;
    testing::HeaderList changes;
    std::string body;
    InvokeBody expected;
  };
  // An empty JSON body reads as an empty object, while an empty body without a content type stays
  // zero bytes. A content type that cannot be read counts as bytes too, even if the text would
  // parse.
  const Case cases[] = {
      {"JSON", {}, R"({"a": [1, null]})", nlohmann::json{{"a", {1, nullptr}}}},
      {"empty JSON", {}, "", nlohmann::json::object()},
      {"JSON in capitals", {{"Content-Type", "Application/JSON"}}, "[true]", nlohmann::json::array({true})},
      {"JSON text that is a string", {}, R"("x")", nlohmann::json("x")},
      {"bytes", {{"Content-Type", "application/octet-stream"}}, "{not json", Bytes{"{not json"}},
      {"no content type", {{"Content-Type", absent}}, std::string("\0\xFF", 2), Bytes{std::string("\0\xFF", 2)}},
      {"unreadable content type", {{"Content-Type", "application/json\x7F"}}, "{}", Bytes{"{}"}},
      {"empty bytes", {{"Content-Type", absent}}, "", Bytes{""}},
  };
  for (const auto& c : cases) {
    auto request = read_invoke_request(invoke_post("/greet", kKey, c.changes, c.body));
    ASSERT_TRUE(request) << c.what << ": " << request.error();
    EXPECT_EQ(request->body, c.expected) << c.what;
  }
}

TEST(RequestReader, KeepsTheKeyTheOriginAndEveryHeader) {
  const auto request = read(invoke_post("/greet", kKey, {{"Origin", "https://Erp.Example.test:443"},
                                                          {"X-Extra", "one"},
                                                          {std::string(names::kChannelIdHeader), "5"}}));
  EXPECT_EQ(request.invoke_key, kKey);
  // The URL comes from the Origin header in normal form: host in lower case, and port 443 dropped
  // as the default of https.
  EXPECT_EQ(request.url.href(), "https://erp.example.test/");
  EXPECT_EQ(request.headers.find("x-extra").value_or(""), "one");
  EXPECT_EQ(request.headers.find(names::kChannelIdHeader).value_or(""), "5");
  // The total also covers headers that invoke_post sets itself.
  EXPECT_EQ(request.headers.entries().size(), 7u);
}

TEST(RequestReader, MovesALargeBodyInsteadOfCopyingIt) {
  std::string body(1 << 20, 'x');
  auto request = invoke_post("/greet", kKey, {{"Content-Type", "application/octet-stream"}}, std::move(body));
  // Taken after the body has moved into the request. At 1 MiB the text lies on the heap, so an
  // equal address at the end shows that no step copied it.
  const char* bytes = request.body.data();
  const auto read_request = read(std::move(request));
  EXPECT_EQ(std::get<Bytes>(read_request.body).data.data(), bytes);
}

}  // namespace
}  // namespace quorix::bridge

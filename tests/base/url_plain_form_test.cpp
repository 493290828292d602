// Url::parse reads the plain form ("scheme://host[:port][/path]") without the full
// parser. The URLs the bridge reads on every call must take that path, and every input,
// plain or on the edges of the form, must give what the full parser gives.
// fuzz/url_plain_form_fuzz.cpp checks the same for any text.
#include "base/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "base/utf8.hpp"

namespace quorix::url {
namespace {

struct Case {
  std::string_view input;
  std::optional<std::string_view> href;  // nullopt: not a URL
};

std::optional<Url> full_parse(std::string_view input) {
  UrlRecord record;
  if (!basic_parse(utf8::to_scalar_values(input), nullptr, record)) return std::nullopt;
  return Url::from_record(record);
}

/// `Url::parse` gives `c.href` and exactly what the full parser gives.
void expect_full_parsers_result(const Case& c) {
  SCOPED_TRACE(c.input);
  const auto url = Url::parse(c.input);
  const auto expected = full_parse(c.input);
  ASSERT_EQ(url.has_value(), expected.has_value());
  ASSERT_EQ(url.has_value(), c.href.has_value());
  if (!url) return;
  EXPECT_EQ(url->href(), *c.href);
  EXPECT_EQ(url->href(), expected->href());
  EXPECT_EQ(url->scheme(), expected->scheme());
  EXPECT_EQ(url->host(), expected->host());
  EXPECT_EQ(url->port(), expected->port());
  EXPECT_EQ(url->pathname(), expected->pathname());
}

// The URLs of the bridge's requests, "Origin" headers and front ends: read in one pass.
TEST(UrlPlainForm, ReadsThePlainFormWithoutTheFullParser) {
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Aopener%7Copen_url", "http://ipc.localhost/plugin%3Aopener%7Copen_url"},
      {"http://ipc.localhost/plugin%3A__CHANNEL__%7Cfetch", "http://ipc.localhost/plugin%3A__CHANNEL__%7Cfetch"},
      {"ipc://localhost/plugin%3Awindow%7Cset_title", "ipc://localhost/plugin%3Awindow%7Cset_title"},
      {"http://quorix.localhost/assets/logo.png", "http://quorix.localhost/assets/logo.png"},
      {"https://erp.quorix.app", "https://erp.quorix.app/"},
      {"https://erp.quorix.app/app/orders", "https://erp.quorix.app/app/orders"},
      {"ipc://localhost", "ipc://localhost"},
      {"http://h-1.a2/a//b/%zz/p|q:r@s;t=u", "http://h-1.a2/a//b/%zz/p|q:r@s;t=u"},
      {"http://localhost:8080", "http://localhost:8080/"},
      {"foo://h:80/", "foo://h:80/"},
      {"http://h:65535/", "http://h:65535/"},
      {"http://a1.b2c/", "http://a1.b2c/"},
      {"http://a/.../b", "http://a/.../b"},
      {"web+demo://host.test/p", "web+demo://host.test/p"},
  };
  for (const auto& c : cases) {
    const auto plain = Url::parse_plain_form(c.input);
    ASSERT_TRUE(plain.has_value()) << c.input << " is in the plain form, but went to the full parser";
    EXPECT_EQ(plain->href(), *c.href) << c.input;
    expect_full_parsers_result(c);
  }
}

// Everything the full parser might change, or might refuse, goes to it.
TEST(UrlPlainForm, LeavesEverythingElseToTheFullParser) {
  const Case cases[] = {
      // Ports.
      {"https://erp.quorix.app:443", "https://erp.quorix.app/"},
      {"https://erp.quorix.app:0443", "https://erp.quorix.app/"},
      {"ws://h:80/", "ws://h/"},
      {"http://h:08080/", "http://h:8080/"},
      {"http://h:/", "http://h/"},
      {"http://h:65536/", {}},
      {"http://h:8o/", {}},
      // Upper case, userinfo, IP addresses and international names.
      {"HTTP://Erp.Quorix.App/A", "http://erp.quorix.app/A"},
      {"foo://Host/", "foo://Host/"},
      {"http://user:pw@h/", "http://user:pw@h/"},
      {"http://@h/", "http://h/"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
      {"http://127.0.0.1/", "http://127.0.0.1/"},
      {"http://127.0.0.1:4011/", "http://127.0.0.1:4011/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://a.0x10/", {}},
      {"http://a.1/", {}},
      {"http://ex%41mple.com/", "http://example.com/"},
      {"http://ex\xC3\xA4mple.com/", "http://xn--exmple-cua.com/"},
      {"http://\xEF\xBC\xA5\xEF\xBC\xB8.com/", "http://ex.com/"},
      {"http://xn--exmple-cua.com/", "http://xn--exmple-cua.com/"},
      {"http://xn--a.com/", "http://xn--a.com/"},
      {"http://xn--ls8h.com/", "http://xn--ls8h.com/"},
      {"http://xn--.com/", {}},
      {"http://a./", "http://a./"},
      {"http://a..b/", "http://a..b/"},
      // Paths: dot segments, backslashes, characters the path encodes.
      {"http://a/%2e/b", "http://a/b"},
      {"http://a/b/%2E%2e/c", "http://a/c"},
      {"http://a/b/./c", "http://a/b/c"},
      {"http://a/b\\c", "http://a/b/c"},
      {"ipc://a/b\\c", "ipc://a/b\\c"},
      {"http://a/b c", "http://a/b%20c"},
      {"http://a/{x}^`\"<>", "http://a/%7Bx%7D%5E%60%22%3C%3E"},
      {"http://a/\xC3\xA9", "http://a/%C3%A9"},
      {"http://a/?q#f", "http://a/?q#f"},
      {"http://a#f", "http://a/#f"},
      // Tabs, newlines and outer space go.
      {"http://a/b\tc\n", "http://a/bc"},
      {" http://a/ ", "http://a/"},
      {"http://a\r.b/", "http://a.b/"},
      // Other schemes and shapes.
      {"file://host/x", "file://host/x"},
      {"http:/a/b", "http://a/b"},
      {"http:a", "http://a/"},
      {"1a://h/", {}},
      {"://h/", {}},
      {"http://", {}},
      {"http:///a", "http://a/"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Url::parse_plain_form(c.input).has_value()) << c.input << " is not plainly in the plain form";
    expect_full_parsers_result(c);
  }
}

}  // namespace
}  // namespace quorix::url

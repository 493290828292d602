#include "base/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorix::url {
namespace {

struct Case {
  std::string_view input;
  std::optional<std::string_view> base;
  std::optional<std::string_view> href;  // nullopt: the input is not a URL
};

std::string describe(const Case& c) {
  return "input \"" + std::string(c.input) + "\"" + (c.base ? " against \"" + std::string(*c.base) + "\"" : "");
}

void run_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    std::optional<Url> base;
    if (c.base) {
      base = Url::parse(*c.base);
      ASSERT_TRUE(base.has_value()) << "base of " << describe(c);
    }
    const auto url = Url::parse(c.input, base ? &*base : nullptr);
    if (!c.href) {
      EXPECT_FALSE(url.has_value()) << describe(c) << " parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << describe(c) << " should be " << *c.href;
    EXPECT_EQ(url->href(), *c.href) << describe(c);
    // A serialization parses back to itself.
    const auto again = Url::parse(url->href());
    ASSERT_TRUE(again.has_value()) << url->href();
    EXPECT_EQ(again->href(), url->href());
  }
}

TEST(Url, SchemesAndAuthorities) {
  run_cases({
      {"https://example.com", {}, "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/Path", {}, "https://example.com/Path"},
      {"http:example.com", {}, "http://example.com/"},
      {"http:///example.com/", {}, "http://example.com/"},
      {"http:\\\\example.com\\a", {}, "http://example.com/a"},
      {"http://", {}, {}},
      {"http:///", {}, {}},
      {"http://user:pass@host/", {}, "http://user:pass@host/"},
      {"http://user@host/", {}, "http://user@host/"},
      {"http://:pass@host/", {}, "http://:pass@host/"},
      {"http://@host/", {}, "http://host/"},
      {"http://a@b@host/", {}, "http://a%40b@host/"},
      {"http://us er:p@ss@host", {}, "http://us%20er:p%40ss@host/"},
      {"http://a:b@/", {}, {}},
      {"foo://Host/", {}, "foo://Host/"},
      {"foo://ho%20st/", {}, "foo://ho%20st/"},
      {"foo://ho st/", {}, {}},
      {"foo://", {}, "foo://"},
      {"foo:///x", {}, "foo:///x"},
      {"sc://\xC3\xB1/", {}, "sc://%C3%B1/"},
      {"null", {}, {}},
      {"", {}, {}},
      {":foo", {}, {}},
      {"1http://x/", {}, {}},
  });
}

TEST(Url, StripsOuterSpaceAndInnerTabsAndNewlines) {
  run_cases({
      {"  \t https://ex\nample.com/a\tb \n", {}, "https://example.com/ab"},
      {"\x01\x1F http://h/ \x7F", {}, "http://h/%20%7F"},
      {"ht\rtp://h/", {}, "http://h/"},
  });
}

TEST(Url, PortsDropTheSchemeDefault) {
  run_cases({
      {"http://example.com:80/", {}, "http://example.com/"},
      {"https://example.com:443/", {}, "https://example.com/"},
      {"https://example.com:80/", {}, "https://example.com:80/"},
      {"ws://h:80/", {}, "ws://h/"},
      {"wss://h:443/", {}, "wss://h/"},
      {"ftp://h:21/", {}, "ftp://h/"},
      {"foo://h:80/", {}, "foo://h:80/"},
      {"http://example.com:0080/", {}, "http://example.com/"},
      {"http://example.com:8080/", {}, "http://example.com:8080/"},
      {"http://h:65535/", {}, "http://h:65535/"},
      {"http://h:65536/", {}, {}},
      {"http://h:99999999999999999999/", {}, {}},
      {"http://h:/", {}, "http://h/"},
      {"http://h:8x/", {}, {}},
      {"http://[::1]:8080/", {}, "http://[::1]:8080/"},
  });
  const auto url = Url::parse("http://example.com:80/");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->port(), std::nullopt);
  EXPECT_EQ(Url::parse("http://example.com:81/")->port(), 81);
}

TEST(Url, Ipv4NumberForms) {
  run_cases({
      {"http://192.168.0.1/", {}, "http://192.168.0.1/"},
      {"http://0x7f.1/", {}, "http://127.0.0.1/"},
      {"http://0300.0250.0.1/", {}, "http://192.168.0.1/"},
      {"http://3232235521/", {}, "http://192.168.0.1/"},
      {"http://192.168.257/", {}, "http://192.168.1.1/"},
      {"http://0x/", {}, "http://0.0.0.0/"},
      {"http://4294967295/", {}, "http://255.255.255.255/"},
      {"http://1.2.3.4./", {}, "http://1.2.3.4/"},
      {"http://1.2.3.foo/", {}, "http://1.2.3.foo/"},
      {"http://4294967296/", {}, {}},
      {"http://0x100000000/", {}, {}},
      {"http://256.0.0.1/", {}, {}},
      {"http://1.2.3.4.5/", {}, {}},
      {"http://1.2.3.09/", {}, {}},
      {"http://foo.0x4/", {}, {}},
      {"foo://1.2.3.4.5/", {}, "foo://1.2.3.4.5/"},
  });
}

TEST(Url, Ipv6Addresses) {
  run_cases({
      {"http://[::1]/", {}, "http://[::1]/"},
      {"http://[0:0:0:0:0:0:0:1]/", {}, "http://[::1]/"},
      {"http://[1:0:0:2::3:0]/", {}, "http://[1::2:0:0:3:0]/"},
      {"http://[0:1:0:1:0:1:0:1]/", {}, "http://[0:1:0:1:0:1:0:1]/"},
      {"http://[1:0::]/", {}, "http://[1::]/"},
      {"http://[ABCD::]/", {}, "http://[abcd::]/"},
      {"http://[::ffff:192.168.0.1]/", {}, "http://[::ffff:c0a8:1]/"},
      {"http://[1:2:3:4:5:6:7:8]/", {}, "http://[1:2:3:4:5:6:7:8]/"},
      {"foo://[::0001]/", {}, "foo://[::1]/"},
      {"http://[1:2:3:4:5:6:7:8:9]/", {}, {}},
      {"http://[::1::]/", {}, {}},
      {"http://[::1/", {}, {}},
      {"http://[:1]/", {}, {}},
      {"http://[::127.0.0.1.]/", {}, {}},
      {"http://[::1.2.3]/", {}, {}},
      {"http://[::01.2.3.4]/", {}, {}},
      {"http://[12345::]/", {}, {}},
  });
}

TEST(Url, Domains) {
  run_cases({
      {"http://ExAmPle.CoM", {}, "http://example.com/"},
      {"http://exa%41mple.com", {}, "http://exaample.com/"},
      {"http://caf%C3%A9.com", {}, "http://xn--caf-dma.com/"},
      {"http://caf\xC3\xA9.com", {}, "http://xn--caf-dma.com/"},
      {"http://M\xC3\xBCnchen.de", {}, "http://xn--mnchen-3ya.de/"},
      {"http://b\xC3\xBC" "cher.example", {}, "http://xn--bcher-kva.example/"},
      {"http://\xE4\xBE\x8B\xE5\xAD\x90.\xE6\xB5\x8B\xE8\xAF\x95/", {}, "http://xn--fsqu00a.xn--0zwm56d/"},
      {"http://xn--caf-dma.com/", {}, "http://xn--caf-dma.com/"},
      {"http://XN--CAF-DMA.com/", {}, "http://xn--caf-dma.com/"},
      {"http://\xEF\xBC\xA5\xEF\xBC\xB8.com/", {}, "http://ex.com/"},  // full-width "EX"
      {"http://a\xE3\x80\x82" "b/", {}, "http://a.b/"},                 // ideographic full stop
      {"http://xn--/", {}, {}},
      {"http://xn--a-/", {}, {}},
      {"http://ex ample.com", {}, {}},
      {"http://a<b/", {}, {}},
      {"http://%zz/", {}, {}},
      {"http://a%2Fb/", {}, {}},
      {"http://%ff.com/", {}, {}},
      {"http://\xEF\xBC\x8F.com/", {}, {}},  // full-width solidus
      {"http://\xFF.com/", {}, {}},
      // DNS's limit of 63 bytes a label holds for the encoded label either way it arrives.
      {"http://" + std::string(50, 'a') + "\xC3\xA9/", {}, "http://xn--" + std::string(50, 'a') + "-poe/"},
      {"http://" + std::string(58, 'a') + "\xC3\xA9/", {}, {}},
      {"http://xn--" + std::string(58, 'a') + "-xdf/", {}, {}},
  });
}

TEST(Url, PathsAndDotSegments) {
  run_cases({
      {"http://host/a/./b/../c", {}, "http://host/a/c"},
      {"http://host/a/%2e/b/%2E%2e/c", {}, "http://host/a/c"},
      {"http://host/a/..", {}, "http://host/"},
      {"http://host/a/b/..", {}, "http://host/a/"},
      {"http://host/a/.%2E/", {}, "http://host/"},
      {"http://host/../../..", {}, "http://host/"},
      {"http://host\\a\\b", {}, "http://host/a/b"},
      {"foo://host/a\\b", {}, "foo://host/a\\b"},
      {"foo://host\\a", {}, {}},
      {"http://h/a b<>`{}", {}, "http://h/a%20b%3C%3E%60%7B%7D"},
      {"http://h/\xC3\xA9", {}, "http://h/%C3%A9"},
      {"http://h/\xF0\x9F\x98\x80", {}, "http://h/%F0%9F%98%80"},
      {"http://h/\xFF", {}, "http://h/%EF%BF%BD"},
      {"http://h/%zz%41", {}, "http://h/%zz%41"},
      {"http://h/\x01x", {}, "http://h/%01x"},
      {"web+demo:/.//p", {}, "web+demo:/.//p"},
      {"web+demo:/..//p", {}, "web+demo:/.//p"},
  });
  const auto url = Url::parse("web+demo:/.//p");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname(), "//p");
  EXPECT_FALSE(url->has_host());
}

TEST(Url, QueriesAndFragments) {
  run_cases({
      {"http://h/?a b'c\"<>#d e`f\"", {}, "http://h/?a%20b%27c%22%3C%3E#d%20e%60f%22"},
      {"foo://h/?a'b", {}, "foo://h/?a'b"},
      {"http://h/?#", {}, "http://h/?#"},
      {"http://h/?q?r#f#g", {}, "http://h/?q?r#f#g"},
      {"http://h/?\xC3\xA9#\xC3\xA9", {}, "http://h/?%C3%A9#%C3%A9"},
  });
  const auto url = Url::parse("http://h/?#");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->query(), "");
  EXPECT_EQ(url->fragment(), "");
  const auto bare = Url::parse("http://h/");
  EXPECT_EQ(bare->query(), std::nullopt);
  EXPECT_EQ(bare->fragment(), std::nullopt);
}

TEST(Url, OpaquePaths) {
  run_cases({
      {"mailto:User@Example.com", {}, "mailto:User@Example.com"},
      {"data:text/plain,hi there", {}, "data:text/plain,hi there"},
      {"javascript:alert(1)", {}, "javascript:alert(1)"},
      {"sc:\x01x\xC3\xA9", {}, "sc:%01x%C3%A9"},
      {"foo:", {}, "foo:"},
      {"sc:a?b#c", {}, "sc:a?b#c"},
  });
  const auto url = Url::parse("mailto:x?y");
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->has_opaque_path());
  EXPECT_FALSE(url->has_host());
  EXPECT_EQ(url->pathname(), "x");
}

TEST(Url, FileUrls) {
  run_cases({
      {"file:///C:/x", {}, "file:///C:/x"},
      {"file://localhost/etc", {}, "file:///etc"},
      {"file:c:\\x", {}, "file:///c:/x"},
      {"file:///C|/x", {}, "file:///C:/x"},
      {"file://C:/x", {}, "file:///C:/x"},
      {"file://host/share", {}, "file://host/share"},
      {"file:///C:/../..", {}, "file:///C:/"},
      {"FILE:/x", {}, "file:///x"},
      {"file:/example.com/", {}, "file:///example.com/"},
      {"file://ho st/", {}, {}},
      {"/x", "file:///C:/a/b", "file:///C:/x"},
      {"..\\..\\x", "file:///C:/a/b", "file:///C:/x"},
      {"/d:/x", "file:///C:/a/b", "file:///d:/x"},
      {"d:/x", "file:///C:/a/b", "d:/x"},  // "d" is a scheme
      {"?q", "file:///C:/a/b", "file:///C:/a/b?q"},
  });
}

TEST(Url, ResolvesAgainstABase) {
  constexpr std::string_view kBase = "http://example.com/a/b?q#f";
  run_cases({
      {"c", kBase, "http://example.com/a/c"},
      {"../c", kBase, "http://example.com/c"},
      {"../../../../c", kBase, "http://example.com/c"},
      {".", kBase, "http://example.com/a/"},
      {"/c", kBase, "http://example.com/c"},
      {"\\c", kBase, "http://example.com/c"},
      {"//other/c", kBase, "http://other/c"},
      {"?x", kBase, "http://example.com/a/b?x"},
      {"#y", kBase, "http://example.com/a/b?q#y"},
      {"", kBase, "http://example.com/a/b?q"},
      {"http:c", kBase, "http://example.com/a/c"},
      {"https:c", kBase, "https://c/"},
      {"c", "foo://h/a/b", "foo://h/a/c"},
      {"y", "mailto:x", {}},
      {"#z", "mailto:x", "mailto:x#z"},
      {"c", "http://user:pw@h:81/a", "http://user:pw@h:81/c"},
  });
}

TEST(Url, ComponentAccessors) {
  const auto url = Url::parse("https://us%20er:pa%40ss@Example.com:8443/p/a?q=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "us%20er");
  EXPECT_EQ(url->password(), "pa%40ss");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_TRUE(url->has_host());
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->pathname(), "/p/a");
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());
  EXPECT_EQ(default_port("wss"), 443);
  EXPECT_EQ(default_port("file"), std::nullopt);
}

TEST(Url, RecordsRoundTrip) {
  for (std::string_view input : {"https://u:p@h:81/a//b/?q#f", "foo:/.//p", "mailto:x?y#z", "file:///C:/", "foo://h"}) {
    const auto url = Url::parse(input);
    ASSERT_TRUE(url) << input;
    EXPECT_EQ(Url::from_record(url->to_record()), *url) << input;
  }
}

// Page-supplied URLs can be megabytes long; each of these would take minutes if any step
// were quadratic in the input.
TEST(Url, HugeInputsParseInLinearTime) {
  std::string repeated;
  const auto repeat = [&repeated](std::string_view piece, std::size_t count) -> const std::string& {
    repeated.clear();
    for (std::size_t i = 0; i < count; ++i) repeated += piece;
    return repeated;
  };
  EXPECT_FALSE(Url::parse("http://" + repeat("\xC3\xA9", 200000) + "/"));
  const auto labels = Url::parse("http://" + repeat("\xC3\xA9.", 100000) + "/");
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->host().substr(0, 16), "xn--9ca.xn--9ca.");
  EXPECT_EQ(Url::parse("http://h/" + repeat("../", 300000))->href(), "http://h/");
  EXPECT_FALSE(Url::parse("http://[" + repeat("1:", 300000) + "]/"));
  EXPECT_EQ(Url::parse("http://h/?" + repeat("a", 1000000))->query()->size(), 1000000u);
}

}  // namespace
}  // namespace quorix::url

#include "shell/offline/page.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "access/page_library_names.hpp"
#include "embedded/offline_icon_svg.hpp"
#include "shell/offline/address.hpp"

namespace quorix::shell::offline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kAddress = "https://erp.example.test/app/orders?id=7#/lines";

TEST(OfflinePage, SaysWhyInTheChosenLanguageWithTheAddressTheButtonAndTheSecondsLeft) {
  struct Case {
    Language language;
    Unreachable why;
    std::string_view sentence;
    std::string_view countdown;
  };
  const Case cases[] = {
      {Language::spanish, Unreachable::offline,
       "No se puede acceder a Quorix ERP porque este equipo no tiene conexión a la red.",
       "dentro de <span id=\"seconds\">5</span> s."},
      {Language::english, Unreachable::server_not_answering,
       "Quorix ERP cannot be reached because the server is not answering.",
       "by itself in <span id=\"seconds\">5</span> s."},
      {Language::english, Unreachable::secure_connection_failed,
       "Quorix ERP cannot be reached because a secure connection to the server failed.",
       "by itself in <span id=\"seconds\">5</span> s."},
  };
  for (const auto& c : cases) {
    const auto html = offline_page_html(
        {.language = c.language, .why = c.why, .address = kAddress, .retry_in = std::chrono::seconds(5)});
    const auto& texts = page_texts(c.language);
    SCOPED_TRACE(std::string(c.sentence));
    EXPECT_THAT(html, HasSubstr("<html lang=\"" + std::string(texts.tag) + "\">"));
    EXPECT_THAT(html, HasSubstr("<h1>Quorix</h1>"));
    EXPECT_THAT(html, HasSubstr(std::string(embedded::offline_icon_svg))) << "the icon is inline";
    EXPECT_THAT(html, HasSubstr("<p class=\"why\">" + std::string(c.sentence) + "</p>"));
    EXPECT_THAT(html, HasSubstr("<code>https://erp.example.test/app/orders?id=7#/lines</code>"));
    EXPECT_THAT(html, HasSubstr("href=\"https://erp.example.test/app/orders?id=7#/lines\">" +
                                std::string(texts.try_again) + "</a>"));
    EXPECT_THAT(html, HasSubstr(std::string(c.countdown)));
  }
}

TEST(OfflinePage, AnAddressCannotEndItsTextOrAttribute) {
  const auto html = offline_page_html({.address = "https://erp.example.test/\"><script>alert('x')</script>&"});
  EXPECT_THAT(html,
              HasSubstr("https://erp.example.test/&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;"));
  EXPECT_THAT(html, Not(HasSubstr("<script>alert")));
}

TEST(OfflinePage, NeedsNothingFromTheNetworkOrTheBridge) {
  const auto html = offline_page_html({.address = kAddress, .retry_in = std::chrono::seconds(2)});
  // The only address in the page is the one that failed, as text and as the button's link;
  // the icon's gradient is referred to within the page ("url(#tile)").
  for (const auto* outside : {"src=", "<link", "@import", "@font-face", "xlink:href", "fetch(", "XMLHttpRequest"}) {
    EXPECT_THAT(html, Not(HasSubstr(outside))) << outside;
  }
  EXPECT_FALSE(std::regex_search(html, std::regex(R"(url\((?!#))"))) << "a style or icon that loads something";
  for (const auto name : {names::kBridgeGlobal, names::kIpcGlobal, names::kInvokeKeyField}) {
    EXPECT_THAT(html, Not(HasSubstr(std::string(name) + "."))) << name;
    EXPECT_THAT(html, Not(HasSubstr(std::string(name) + "("))) << name;
  }
}

TEST(OfflinePage, ShowsTheAddressCutAndLinksToItWholeWhileThePageStaysWithinItsBound) {
  const std::string front_end = "https://erp.example.test/app?";
  // Each "&" takes five bytes in the page: 300 KiB of them cannot be linked to.
  struct Case {
    std::string address;
    AddressLink link;
    bool linked_whole;
  };
  const Case cases[] = {
      {std::string(kAddress), AddressLink::whole, true},
      {front_end + std::string(4 * kShownAddressBytes, 'q'), AddressLink::whole, true},
      {front_end + std::string(kMaxPageBytes / 2, 'q'), AddressLink::whole, true},
      {front_end + std::string(kMaxPageBytes, 'q'), AddressLink::whole, false},
      {front_end + std::string(300 * 1024, '&'), AddressLink::whole, false},
      {std::string(kAddress), AddressLink::none, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.address.size()) + " bytes");
    const auto html = offline_page_html({.address = c.address, .link = c.link});
    // Plain searches: a failure must not print a page of a mebibyte.
    const auto holds = [&html](const std::string& part) { return html.find(part) != std::string::npos; };
    EXPECT_LE(html.size(), kMaxPageBytes);
    std::string shown;
    for (const char ch : shown_address(c.address)) shown += ch == '&' ? std::string("&amp;") : std::string(1, ch);
    EXPECT_TRUE(holds("<code>" + shown + "</code>")) << "the address as shown";
    const std::string link = c.linked_whole ? c.address : "";
    EXPECT_TRUE(holds("id=\"retry\" class=\"button\" href=\"" + link + "\">"))
        << (c.linked_whole ? "a link to the whole address" : "a link to the page itself");
  }
}

}  // namespace
}  // namespace quorix::shell::offline

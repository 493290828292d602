#include "shell/offline/address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::shell::offline {
namespace {

TEST(FailedAddress, LosesItsUserNameAndPasswordAndNothingElse) {
  struct Case {
    std::string_view url;
    std::string_view expected;
  };
  const Case cases[] = {
      {"https://someone@erp.example.test/", "https://erp.example.test/"},
      {"https://someone:secret@erp.example.test:8443/app/orders?id=7#/lines",
       "https://erp.example.test:8443/app/orders?id=7#/lines"},
      {"https://:secret@erp.example.test/", "https://erp.example.test/"},
      // An "@" that is not in the authority is no user name.
      {"https://erp.example.test/app?mail=someone@example.test#a@b",
       "https://erp.example.test/app?mail=someone@example.test#a@b"},
      {"http://127.0.0.1:4011/", "http://127.0.0.1:4011/"},
  };
  for (const auto& c : cases) {
    const auto url = url::Url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(without_userinfo(*url), c.expected) << c.url;
  }
}

TEST(FailedAddress, IsShownWholeUpToItsLimitThenCutOnAWholeCharacter) {
  const std::string limit(kShownAddressBytes, 'a');
  // "ñ" is two bytes: placed across the limit, it goes whole or not at all.
  const std::string straddling = std::string(kShownAddressBytes - 1, 'a') + "\xC3\xB1" + "tail";
  struct Case {
    std::string address;
    std::string expected;
  };
  const Case cases[] = {
      {"https://erp.example.test/app/orders?id=7#/lines", "https://erp.example.test/app/orders?id=7#/lines"},
      {limit, limit},
      {limit + "b", limit + "\u2026"},
      {straddling, std::string(kShownAddressBytes - 1, 'a') + "\u2026"},
      {std::string(3 * kShownAddressBytes, 'c'), std::string(kShownAddressBytes, 'c') + "\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_address(c.address), c.expected) << c.address.size() << " bytes";
  }
}

}  // namespace
}  // namespace quorix::shell::offline

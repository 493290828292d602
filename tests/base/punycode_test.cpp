/*
 * Checks the Punycode encoder and decoder against fixed label pairs in both directions, and the
 * decoder's refusal of malformed input. The samples are stored as UTF-8 and decoded to code points
 * first, because the codec works on UTF-32 labels. The encoded forms carry no "xn--" prefix.
 */
#include "base/punycode.hpp"

#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace quorix::url {
namespace {

struct Sample {
  std::string_view unicode;  // UTF-8
  std::string_view punycode;
};

// Samples from RFC 3492, section 7.1, plus the two labels the URL tests use.
constexpr Sample kSamples[] = {
    {"b\xC3\xBC" "cher", "bcher-kva"},
    {"m\xC3\xBCnchen", "mnchen-3ya"},
    {"3\xE5\xB9\xB4" "B\xE7\xB5\x84\xE9\x87\x91\xE5\x85\xAB\xE5\x85\x88\xE7\x94\x9F", "3B-ww4c5e180e575a65lsy2b"},
    {"\xE3\x81\x9D\xE3\x81\xAE\xE3\x82\xB9\xE3\x83\x94\xE3\x83\xBC\xE3\x83\x89\xE3\x81\xA7", "d9juau41awczczp"},
    {"\xE3\x81\xB2\xE3\x81\xA8\xE3\x81\xA4\xE5\xB1\x8B\xE6\xA0\xB9\xE3\x81\xAE\xE4\xB8\x8B" "2", "2-u9tlzr9756bt3uc0v"},
    {"\xE3\x83\x91\xE3\x83\x95\xE3\x82\xA3\xE3\x83\xBC" "de" "\xE3\x83\xAB\xE3\x83\xB3\xE3\x83\x90", "de-jg4avhby1noc0d"},
};

TEST(Punycode, EncodesAndDecodesTheReferenceSamples) {
  for (const Sample& sample : kSamples) {
    const std::u32string label = utf8::decode(sample.unicode);
    // ASCII characters are copied with their case kept, as the "B" in "3B-" shows.
    EXPECT_EQ(punycode_encode(label), sample.punycode) << sample.unicode;
    EXPECT_EQ(punycode_decode(sample.punycode), label) << sample.punycode;
  }
}

// Non-basic characters, characters outside [a-z0-9-], overflow, and a truncated number.
TEST(Punycode, RefusesMalformedInput) {
  // The lone "z" is digit 25, above the first threshold of 1, so another digit must follow and
  // none does.
  for (std::string_view bad : {"a-\xC3\xA9", "ab!", "99999999999", "z"}) {
    EXPECT_EQ(punycode_decode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace quorix::url

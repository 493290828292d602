// Parses page-controlled text as a URL, alone and against a base, and checks that what
// the parser produces is stable: a serialization parses back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const auto base = *quorix::url::Url::parse("https://erp.example.test/app/page?q=1#f");
  for (const auto* against : {static_cast<const quorix::url::Url*>(nullptr), &base}) {
    const auto parsed = quorix::url::Url::parse(input, against);
    if (!parsed) continue;
    const auto again = quorix::url::Url::parse(parsed->href());
    if (!again || again->href() != parsed->href()) std::abort();
  }
  return 0;
}

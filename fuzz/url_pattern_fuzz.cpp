// A URL pattern and a URL from bytes (pattern, newline, URL). Properties: construction
// either succeeds or reports a message; a compiled pattern's test agrees with exec and
// with decide, and matching page-controlled URLs never crashes or runs away.
#include <cstdint>
#include <cstdlib>

#include "access/url_pattern.hpp"
#include "fuzz/fuzz_host.hpp"

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto [pattern_text, url_text] = fuzzing::split_once(input, "\n");
  const auto pattern = access::UrlPattern::create(pattern_text);
  if (!pattern) {
    if (pattern.error().empty()) std::abort();
    return 0;
  }
  const auto page = url::Url::parse(url_text);
  if (!page) return 0;
  const bool matches = pattern->test(*page);
  if (matches != pattern->exec(page->href()).has_value()) std::abort();
  if (matches != (pattern->decide(*page) == access::regexp::Verdict::match)) std::abort();
  return 0;
}

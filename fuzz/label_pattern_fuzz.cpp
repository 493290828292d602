// Matches page-independent but configuration-controlled label patterns against labels:
// must stay polynomial, and a pattern without wildcards must match exactly itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "access/label_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\n');
  if (split == std::string_view::npos) return 0;
  const auto pattern = input.substr(0, split);
  const auto label = input.substr(split + 1);
  const bool matches = quorix::access::label_matches(pattern, label);
  if (pattern.find_first_of("?*[") == std::string_view::npos && matches != (pattern == label)) std::abort();
  if (!quorix::access::label_matches("*", label)) std::abort();
  return 0;
}

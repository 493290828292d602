// Checks JSON text in one fast pass before the JSON library: for any text, the pass may
// only call well-formed what the library parses, and the verdict and error text that
// reach the caller are the library's.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/json_syntax.hpp"
#include "tests/support/json_library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto expected = quorix::testing::library_parse_error(text);
  if (quorix::bridge::is_plainly_well_formed(text) && expected) std::abort();
  if (quorix::bridge::json_syntax_error(text) != expected) std::abort();
  return 0;
}

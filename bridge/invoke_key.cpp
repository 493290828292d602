#include "bridge/invoke_key.hpp"

#include <array>
#include <cstdint>

#include "base/os_random.hpp"
#include "base/z85.hpp"

namespace quorix::bridge {

std::string make_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  fill_os_random(bytes);
  return *z85_encode(bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view given) noexcept {
  // The length is not secret (every key has 20 characters); the content is.
  if (expected.size() != given.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return difference == 0;
}

}  // namespace quorix::bridge

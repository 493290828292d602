/*
 * Prepares addresses for display and for another attempt, and compares origins.
 */
#include "shell/offline/address.hpp"

namespace quorix::shell::offline {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string without_userinfo(const url::Url& url) {
  // With nothing to remove, the record need not be taken apart and rebuilt.
  if (url.username().empty() && url.password().empty()) return url.href();
  auto record = url.to_record();
  record.username.clear();
  record.password.clear();
  return url::Url::from_record(record).href();
}

bool same_origin(const url::Url& a, const url::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

std::string shown_address(std::string_view address) {
  if (address.size() <= kShownAddressBytes) return std::string(address);
  // `address[end]` is the first byte cut off, which exists because the address is longer than the
  // limit. If a two-byte character starts at byte 299, the cut moves from 300 to 299 and drops it
  // whole.
  auto end = kShownAddressBytes;
  while (end > 0 && is_continuation_byte(address[end])) --end;
  std::string shown(address.substr(0, end));
  shown += kEllipsis;
  return shown;
}

}  // namespace quorix::shell::offline

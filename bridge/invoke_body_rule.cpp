/*
 * Decides from the method and key header alone whether a body gets read.
 */
#include "bridge/invoke_body_rule.hpp"

#include "access/page_library_names.hpp"
#include "bridge/invoke_key.hpp"

namespace quorix::bridge {

bool invoke_endpoint_reads_body(const HttpRequest& head, std::string_view invoke_key) noexcept {
  if (head.method != "POST") return false;
  const auto sent = head.headers.find(names::kInvokeKeyHeader);
  // Testing `sent` first keeps an absent header from being dereferenced.
  return sent && invoke_key_matches(invoke_key, *sent);
}

}  // namespace quorix::bridge

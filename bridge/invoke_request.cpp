#include "bridge/invoke_request.hpp"

#include <algorithm>

namespace quorix::bridge {

namespace {

/// Whether `text` is written in JSON as itself between quotes: printable ASCII other than
/// a quote or a backslash, as the host's own refusal texts are.
bool needs_no_escapes(const std::string& text) noexcept {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
}

}  // namespace

std::string failure_json(const FailureReply& reply) {
  if (const auto* text = reply.value.get_ptr<const std::string*>(); text && needs_no_escapes(*text)) {
    std::string json;
    json.reserve(text->size() + 2);
    return json.append(1, '"').append(*text).append(1, '"');
  }
  try {
    return reply.value.dump();
  } catch (const nlohmann::json::exception& error) {
    return nlohmann::json(error.what()).dump();
  }
}

}  // namespace quorix::bridge

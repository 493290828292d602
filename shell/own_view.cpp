/*
 * Separates the host's own web view from pop-ups that share its configuration: requests are judged
 * by their origin flag, messages by the token they carry.
 */
#include "shell/own_view.hpp"

#include "access/page_library_names.hpp"
#include "bridge/invoke_key.hpp"

namespace quorix::shell {
namespace {

constexpr std::string_view kForeignViewText = "refused: not a page of the client's web view";

}  // namespace

std::optional<bridge::HttpResponse> foreign_view_refusal(const bridge::HttpRequest& request) {
  // Nullopt means no refusal, so the caller goes on to dispatch the request.
  if (request.from_own_view) return std::nullopt;
  bridge::HttpResponse refusal{.status = 403, .headers = {}, .body = std::string(kForeignViewText)};
  refusal.headers.set("Content-Type", "text/plain");
  return refusal;
}

// The token has the invoke key's form and strength: both are secrets a page must not guess.
OwnViewToken::OwnViewToken() : m_text(bridge::make_invoke_key()) {}

std::optional<std::string> OwnViewToken::check_answer(std::string_view message, bool from_own_view) const {
  if (message != names::kOwnViewCheck) return std::nullopt;
  // The empty string still answers the check, whereas nullopt would have the prompt shown to the
  // user.
  return from_own_view ? m_text : std::string();
}

bool OwnViewToken::matches(std::optional<std::string_view> relayed) const noexcept {
  return relayed && bridge::invoke_key_matches(m_text, *relayed);
}

}  // namespace quorix::shell

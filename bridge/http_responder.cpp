#include "bridge/http_responder.hpp"

#include "bridge/http_reply.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::bridge {

void HttpResponder::operator()(HttpResponse response) const {
  if (auto finish = take()) finish(std::move(response));
}

void HttpResponder::fail() const noexcept {
  auto finish = take();
  if (!finish) return;
  try {
    finish(internal_error_response());
  } catch (...) {
    // `finish` goes uncalled: the backend finishes the request as a dropped one.
    log_current_failure("answering a request that failed inside the host failed");
  }
}

HttpResponder::Finish HttpResponder::take() const noexcept {
  // A moved-from responder has no state and answers nothing.
  if (!m_state || m_state->answered.exchange(true)) return {};
  return std::move(m_state->finish);
}

void handle_request(const HttpHandler& handler, HttpRequest request, HttpResponder respond) noexcept {
  try {
    // The handler gets a copy: this one stays to fail with.
    handler(std::move(request), respond);
  } catch (...) {
    log_current_failure("a page request failed inside the host");
    respond.fail();
  }
}

}  // namespace quorix::bridge

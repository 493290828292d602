/*
 * Records in a shared RequestOutcome how a request ended, after refusing a set number of endings.
 * A refused ending uses up one refusal and leaves the outcome untouched; giving up is never
 * refused.
 */
#include "shell/headless/engine_request.hpp"

#include <utility>

namespace quorix::shell {

bool HeadlessRequest::respond(bridge::HttpResponse response) noexcept {
  if (refuses()) return false;
  end();
  m_outcome->response = std::move(response);
  return true;
}

bool HeadlessRequest::finish_unanswered() noexcept {
  if (refuses()) return false;
  end();
  m_outcome->unanswered = true;
  return true;
}

void HeadlessRequest::give_up() noexcept {
  end();
  m_outcome->given_up = true;
}

// With 2 refusals, the first two calls return true and later ones false.
bool HeadlessRequest::refuses() noexcept {
  if (m_refusals == 0) return false;
  --m_refusals;
  return true;
}

void HeadlessRequest::end() noexcept {
  ++m_outcome->endings;
  m_outcome->ended_on = std::this_thread::get_id();
}

}  // namespace quorix::shell

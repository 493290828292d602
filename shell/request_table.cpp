#include "shell/request_table.hpp"

#include <utility>

#include "base/diagnostic_log.hpp"
#include "bridge/http_reply.hpp"

namespace quorix::shell {

void finish_request(EngineRequest& request, bridge::HttpResponse response) noexcept {
  if (!request.respond(std::move(response))) fail_request(request);
}

void fail_request(EngineRequest& request) noexcept {
  try {
    if (request.respond(bridge::internal_error_response())) return;
  } catch (...) {
    log_current_failure("making the answer to a request the host failed on failed");
  }
  request.give_up();
}

/// What a request's responder holds: its number and the way to the UI thread, never an
/// engine object. bridge::HttpResponder calls it once at most; destroyed uncalled, on
/// whichever thread lets the last responder go, it has the request finished as
/// unanswered.
struct RequestTable::Reply {
  Reply(std::weak_ptr<RequestTable> its_table, PostToUi its_post, Id its_id)
      : table(std::move(its_table)), post(std::move(its_post)), id(its_id) {}
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  ~Reply() {
    if (sent) return;
    try {
      post([table = table, id = id] {
        if (const auto requests = table.lock()) requests->finish_unanswered(id);
      });
    } catch (...) {
      // Nothing reaches the UI thread: the request stays open until its web view goes.
      log_current_failure("finishing an unanswered request failed");
    }
  }

  void send(bridge::HttpResponse response) {
    post([table = table, id = id, response = std::move(response)]() mutable {
      if (const auto requests = table.lock()) requests->finish(id, std::move(response));
    });
    sent = true;
  }

  const std::weak_ptr<RequestTable> table;
  const PostToUi post;
  const Id id;
  bool sent = false;
};

std::shared_ptr<RequestTable> RequestTable::create(PostToUi post) {
  return std::make_shared<RequestTable>(Key{}, std::move(post));
}

ProtocolResponder RequestTable::add(std::unique_ptr<EngineRequest> request) {
  // Numbers are never reused, so an ending posted for a request that was never kept (a
  // failure below) finds nothing.
  const Id id = ++m_next_id;
  auto reply = std::make_shared<Reply>(weak_from_this(), m_post, id);
  ProtocolResponder respond(
      [reply = std::move(reply)](bridge::HttpResponse response) { reply->send(std::move(response)); });
  m_requests.emplace(id, std::move(request));
  return respond;
}

std::unique_ptr<EngineRequest> RequestTable::take(Id id) noexcept {
  const auto found = m_requests.find(id);
  if (found == m_requests.end()) return nullptr;
  auto request = std::move(found->second);
  m_requests.erase(found);
  return request;
}

void RequestTable::finish(Id id, bridge::HttpResponse response) noexcept {
  if (const auto request = take(id)) finish_request(*request, std::move(response));
}

void RequestTable::finish_unanswered(Id id) noexcept {
  const auto request = take(id);
  if (request && !request->finish_unanswered()) fail_request(*request);
}

}  // namespace quorix::shell

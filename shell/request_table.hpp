#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "bridge/http.hpp"
#include "shell/backend.hpp"

namespace quorix::shell {

/// Runs work on the UI thread, after work posted before it. Any thread; never blocks.
using PostToUi = std::function<void(std::function<void()>)>;

/// The engine's side of one intercepted request: the few engine calls that end it, which
/// a backend implements per request. What ends it when is decided by RequestTable and
/// the functions below. UI thread only; the engine's objects are released with it, so it
/// is destroyed there too.
class EngineRequest {
 public:
  virtual ~EngineRequest() = default;

  /// Makes the engine's response from `response` and finishes the request with it. False,
  /// and the request still open, when the response cannot be made or set. Never throws.
  virtual bool respond(bridge::HttpResponse response) noexcept = 0;

  /// Finishes a request the host gave no answer (every responder dropped uncalled): the
  /// engine's nearest to no response at all, nothing page code can read. False, and the
  /// request still open, when that cannot be set. Never throws.
  virtual bool finish_unanswered() noexcept = 0;

  /// Ends a request that not even the host's internal error could finish, in the
  /// engine's own way (its load error, or left open until its document goes); never by
  /// sending it on to the network. Never throws.
  virtual void give_up() noexcept = 0;
};

/// Finishes `request` with `response`; with 500 "internal error" when that cannot be set;
/// gives it up when not even that can. UI thread; never throws.
void finish_request(EngineRequest& request, bridge::HttpResponse response) noexcept;

/// Finishes `request` with 500 "internal error" (the host failed on it); gives it up when
/// that cannot be set. UI thread; never throws.
void fail_request(EngineRequest& request) noexcept;

/// The requests one web view is answering, each kept until it is finished, exactly once
/// and on the UI thread whichever thread replies:
/// - with the reply, or 500 "internal error" when the reply cannot be set, or given up
///   when not even that can (finish_request);
/// - as unanswered once every copy of its responder is gone uncalled (a call the host
///   drops), or 500 / given up when that cannot be set;
/// - not at all once the table is gone (its web view closed): the engine ends what its
///   web view left open.
/// A request leaves the table on every path that finishes it. The responders carry only
/// the request's number and the way to the UI thread, never an engine object, so they
/// may be called, copied and dropped on any thread. Owned through a std::shared_ptr,
/// which the responders reach weakly. UI thread only, except the responders.
class RequestTable : public std::enable_shared_from_this<RequestTable> {
  struct Key {
    explicit Key() = default;
  };

 public:
  /// A table whose responders reach the UI thread through `post`.
  static std::shared_ptr<RequestTable> create(PostToUi post);
  RequestTable(Key, PostToUi post) : m_post(std::move(post)) {}
  RequestTable(const RequestTable&) = delete;
  RequestTable& operator=(const RequestTable&) = delete;

  /// Keeps `request` until it is finished and returns the responder that finishes it.
  /// Throws only when memory is exhausted; `request` is then not kept, and the caller
  /// finishes the engine's request at once (fail_request).
  ProtocolResponder add(std::unique_ptr<EngineRequest> request);

  /// How many requests wait for their ending.
  std::size_t size() const noexcept { return m_requests.size(); }

 private:
  using Id = std::uint64_t;
  struct Reply;

  /// Takes request `id` out of the table; null when it is no longer there.
  std::unique_ptr<EngineRequest> take(Id id) noexcept;
  void finish(Id id, bridge::HttpResponse response) noexcept;
  void finish_unanswered(Id id) noexcept;

  PostToUi m_post;
  Id m_next_id = 0;
  std::unordered_map<Id, std::unique_ptr<EngineRequest>> m_requests;
};

}  // namespace quorix::shell

#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "bridge/http.hpp"

namespace quorix::bridge {

/// Completes one intercepted request: with a response, or with `fail` when handling it
/// failed inside the host. The first of the two wins and later answers are ignored, so a
/// failure boundary may always call `fail` after a handler that may have answered.
/// Copies share the one answer. Any thread; the backend finishes the engine's request on
/// its UI thread.
///
/// When every copy is gone unanswered (a call dropped for a wrong invoke key), the
/// backend's finish function is destroyed uncalled; the backend then finishes the
/// request without a response the page can read, and never passes it on to the network.
class HttpResponder {
 public:
  /// What the backend does with the one answer.
  using Finish = std::function<void(HttpResponse)>;

  /// Takes the backend's finish function; any callable will do, so a backend may pass a
  /// lambda where a responder is expected.
  template <class Function>
    requires(!std::same_as<std::remove_cvref_t<Function>, HttpResponder> &&
             std::invocable<Function&, HttpResponse>)
  HttpResponder(Function&& finish)  // NOLINT(google-explicit-constructor): a lambda is a responder
      : m_state(std::make_shared<State>(Finish(std::forward<Function>(finish)))) {}

  /// Answers with `response` unless the request was answered already.
  void operator()(HttpResponse response) const;

  /// Answers 500 "internal error" (text/plain) unless the request was answered already.
  /// When even that answer cannot be made, the finish function is released uncalled, as
  /// for a dropped call. Never throws.
  void fail() const noexcept;

 private:
  struct State {
    explicit State(Finish function) : finish(std::move(function)) {}
    std::atomic<bool> answered = false;
    Finish finish;
  };

  /// The finish function for the first answer; empty for every later one.
  Finish take() const noexcept;

  std::shared_ptr<State> m_state;
};

/// Handles one intercepted request: the host's protocol handlers. UI thread.
using HttpHandler = std::function<void(HttpRequest, HttpResponder)>;

/// Runs `handler` on one request. A failure that escapes it (a fault in a handler, memory
/// exhausted by a huge body) answers the request with `fail` unless it was answered
/// already, and leaves one line on the diagnostic log; the caller goes on as if the
/// request had been handled. UI thread; never throws.
void handle_request(const HttpHandler& handler, HttpRequest request, HttpResponder respond) noexcept;

}  // namespace quorix::bridge

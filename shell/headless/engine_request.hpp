#pragma once

#include <memory>
#include <optional>
#include <thread>

#include "bridge/http.hpp"
#include "shell/request_table.hpp"

namespace quorix::shell {

/// What became of one request a headless web view handed to the host, as its engine saw
/// it. Written on the UI thread.
struct RequestOutcome {
  /// The response the request was finished with.
  std::optional<bridge::HttpResponse> response;
  /// It was finished as one the host gave no answer.
  bool unanswered = false;
  /// It was given up: not even the host's internal error could be set.
  bool given_up = false;
  /// How often the request was ended (finished or given up): once at most.
  int endings = 0;
  /// The thread it was ended on.
  std::optional<std::thread::id> ended_on;
  /// Its web view let go of it (its table, or the web view itself, is done with it).
  bool released = false;
};

/// The in-memory engine's side of a request: records its ending in a RequestOutcome, and
/// can refuse endings, as an engine does that cannot make a response or set it. UI
/// thread only.
class HeadlessRequest final : public EngineRequest {
 public:
  /// Refuses the first `refusals` responses or unanswered endings it is asked for.
  HeadlessRequest(std::shared_ptr<RequestOutcome> outcome, int refusals) noexcept
      : m_outcome(std::move(outcome)), m_refusals(refusals) {}
  HeadlessRequest(const HeadlessRequest&) = delete;
  HeadlessRequest& operator=(const HeadlessRequest&) = delete;
  ~HeadlessRequest() override { m_outcome->released = true; }

  bool respond(bridge::HttpResponse response) noexcept override;
  bool finish_unanswered() noexcept override;
  void give_up() noexcept override;

 private:
  /// Whether the engine refuses the ending asked for now.
  bool refuses() noexcept;
  void end() noexcept;

  std::shared_ptr<RequestOutcome> m_outcome;
  int m_refusals;
};

}  // namespace quorix::shell

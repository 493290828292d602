#pragma once

#include <chrono>
#include <cstddef>

namespace quorix::shell::offline {

/// The pauses between automatic attempts to reach the front end again: short at first,
/// for a blip of the network, then every half minute, so a long outage costs the server
/// and the battery little.
class RetrySchedule {
 public:
  /// The pause before the next attempt: 2 s, 5 s, 10 s, then 30 s each time.
  std::chrono::seconds next() noexcept;
  /// Starts again at the shortest pause (the front end was reached).
  void reset() noexcept { m_attempts = 0; }

 private:
  std::size_t m_attempts = 0;
};

}  // namespace quorix::shell::offline

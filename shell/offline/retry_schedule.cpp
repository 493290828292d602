/*
 * Walks a fixed table of growing pauses, then repeats its last entry until the count is reset.
 */
#include "shell/offline/retry_schedule.hpp"

#include <array>

namespace quorix::shell::offline {

std::chrono::seconds RetrySchedule::next() noexcept {
  using std::chrono::seconds;
  static constexpr std::array kPauses{seconds(2), seconds(5), seconds(10), seconds(30)};
  const auto pause = kPauses[m_attempts < kPauses.size() ? m_attempts : kPauses.size() - 1];
  // The count stops at 4, so it cannot overflow however long an outage lasts.
  if (m_attempts < kPauses.size()) ++m_attempts;
  return pause;
}

}  // namespace quorix::shell::offline

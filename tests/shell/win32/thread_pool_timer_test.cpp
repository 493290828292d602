#include "shell/win32/thread_pool_timer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace quorix::shell::win32 {
namespace {

/// A timer that arms itself again from every run, as a retry that keeps failing does.
struct Rearming {
  std::optional<ThreadPoolTimer> timer;
  std::atomic<int> runs{0};
  std::atomic<int> runs_after_stop{0};
  std::atomic<bool> stopped{false};

  static void CALLBACK run(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) noexcept {
    auto& rearming = *static_cast<Rearming*>(self);
    ++rearming.runs;
    if (rearming.stopped) ++rearming.runs_after_stop;
    Sleep(5);  // a run in progress while the owner stops the timer
    rearming.timer->arm(0);
  }
};

TEST(ThreadPoolTimer, NoRunAfterStopWhateverArmsItMeanwhile) {
  Rearming rearming;
  rearming.timer.emplace(&Rearming::run, &rearming);
  ASSERT_TRUE(*rearming.timer);
  rearming.timer->arm(0);
  while (rearming.runs < 3) Sleep(1);
  rearming.timer->stop();
  rearming.stopped = true;
  // Armed from its own run, and from here: neither may start it again.
  rearming.timer->arm(0);
  Sleep(300);
  EXPECT_EQ(rearming.runs_after_stop, 0);
}

}  // namespace
}  // namespace quorix::shell::win32

#include "shell/offline/retry_schedule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorix::shell::offline {
namespace {

using std::chrono::seconds;

std::vector<seconds> pauses(RetrySchedule& schedule, int count) {
  std::vector<seconds> taken;
  for (int i = 0; i < count; ++i) taken.push_back(schedule.next());
  return taken;
}

TEST(RetrySchedule, GrowsFromTwoSecondsToEveryHalfMinuteAndStartsAgainAfterAReset) {
  RetrySchedule schedule;
  EXPECT_EQ(pauses(schedule, 6),
            (std::vector<seconds>{seconds(2), seconds(5), seconds(10), seconds(30), seconds(30), seconds(30)}));
  schedule.reset();
  EXPECT_EQ(pauses(schedule, 2), (std::vector<seconds>{seconds(2), seconds(5)}));
}

}  // namespace
}  // namespace quorix::shell::offline

#include "base/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

namespace quorix {
namespace {

TEST(TaskPool, RunsEveryTaskOnItsWorkers) {
  constexpr int kTasks = 500;
  std::atomic<int> ran = 0;
  std::mutex mutex;
  std::set<std::thread::id> threads;
  // Not std::latch: the atomic waits under it lose wake-ups in the C++ library of the
  // Windows cross-compiler (GCC 12), and the test would hang there.
  std::promise<void> all_ran;
  TaskPool pool(3);
  EXPECT_EQ(pool.size(), 3u);
  for (int i = 0; i < kTasks; ++i) {
    pool.spawn([&] {
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      if (++ran == kTasks) all_ran.set_value();
    });
  }
  ASSERT_EQ(all_ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready) << ran << " ran";
  EXPECT_EQ(ran, kTasks);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
  EXPECT_LE(threads.size(), 3u);
}

TEST(TaskPool, AFailingTaskLeavesItsWorkerServing) {
  TaskPool pool(1);
  std::promise<void> after;
  ::testing::internal::CaptureStderr();
  pool.spawn([] { throw std::runtime_error("boom"); });
  pool.spawn([&] { after.set_value(); });
  ASSERT_EQ(after.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a bridge task failed: boom\n");
}

TEST(TaskPool, DestructionFinishesRunningTasksAndDropsQueuedOnes) {
  std::atomic<bool> finished = false;
  std::atomic<bool> queued_ran = false;
  auto marker = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = marker;
  std::promise<void> started;
  std::promise<void> release;
  std::thread releaser;
  {
    TaskPool pool(1);
    pool.spawn([&, released = release.get_future().share()] {
      started.set_value();
      released.wait();
      finished = true;
    });
    pool.spawn([&, marker = std::move(marker)] { queued_ran = true; });
    started.get_future().wait();
    // The only worker is busy: the second task is still queued when the pool goes. The
    // releaser lets the first one finish once the destructor is (almost surely) waiting.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      release.set_value();
    });
  }
  releaser.join();
  EXPECT_TRUE(finished) << "the running task completed before the pool was gone";
  EXPECT_FALSE(queued_ran);
  EXPECT_TRUE(watch.expired()) << "the dropped task was destroyed";
}

TEST(TaskPool, TheHostUsesBetweenTwoAndEightWorkers) {
  EXPECT_GE(default_worker_count(), 2u);
  EXPECT_LE(default_worker_count(), 8u);
}

}  // namespace
}  // namespace quorix

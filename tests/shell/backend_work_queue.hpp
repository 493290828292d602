#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/backend.hpp"
#include "tests/support/diagnostics.hpp"

namespace quorix::shell {

/// Work posted to the UI thread, as every backend keeps it. Instantiated once per backend
/// with a `Platform` that offers `static std::unique_ptr<Backend> make()`, a backend not
/// yet prepared, and `static int wake_ups()`, how many wake-ups its loop has been sent in
/// this process (a counter on the backend's wake-up call).
template <class Platform>
class BackendWorkQueue : public ::testing::Test {
 protected:
  struct Sink final : EventSink {
    std::function<void()> ready;
    void on_ready() override { ready(); }
    bool on_close_requested(std::string_view) override { return true; }
    void on_destroyed(std::string_view) override {}
  };

  void SetUp() override {
    m_backend = Platform::make();
    const auto prepared = m_backend->prepare();
    ASSERT_TRUE(prepared) << prepared.error();
  }

  Backend& backend() { return *m_backend; }

  /// Runs the loop, with `ready` as its ready event.
  void run(std::function<void()> ready) {
    Sink sink;
    sink.ready = std::move(ready);
    m_backend->run(sink);
  }

 private:
  std::unique_ptr<Backend> m_backend;
};

TYPED_TEST_SUITE_P(BackendWorkQueue);

TYPED_TEST_P(BackendWorkQueue, RunsWorkFromEveryThreadOnTheLoopThreadInOnePostOrder) {
  constexpr int kThreads = 4;
  constexpr int kPostsEach = 200;
  constexpr int kTotal = kThreads * kPostsEach;
  // Each ticket is drawn and its work posted under one lock, so ticket order is post
  // order across all threads: one queue runs the tickets in turn, a queue per thread
  // would not.
  std::mutex ticket_mutex;
  int next_ticket = 0;
  std::vector<int> ran;
  int off_loop_thread = 0;
  const auto loop_thread = std::this_thread::get_id();
  std::vector<std::thread> posters;
  this->run([&] {
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&] {
        for (int i = 0; i < kPostsEach; ++i) {
          const std::lock_guard lock(ticket_mutex);
          this->backend().post([&, ticket = next_ticket++] {
            if (std::this_thread::get_id() != loop_thread) ++off_loop_thread;
            ran.push_back(ticket);
            if (ran.size() == std::size_t{kTotal}) this->backend().quit();
          });
        }
      });
    }
  });
  for (auto& poster : posters) poster.join();
  std::vector<int> tickets(kTotal);
  std::iota(tickets.begin(), tickets.end(), 0);
  EXPECT_EQ(ran, tickets) << "work runs in the order it was posted, whichever thread posted it";
  EXPECT_EQ(off_loop_thread, 0);
}

TYPED_TEST_P(BackendWorkQueue, WorkThatThrowsIsLoggedAndTheWorkAfterItStillRuns) {
  std::vector<std::string> ran;
  const auto diagnostics = testing::standard_error_of([&] {
    this->run([&] {
      // Both in the loop's first run; the quit comes in a later one, so the loop ends
      // whether or not the second survives the first.
      this->backend().post([&] {
        this->backend().post([&] {
          ran.push_back("quit");
          this->backend().quit();
        });
        throw std::runtime_error("work failed");
      });
      this->backend().post([&] { ran.push_back("after the failure"); });
    });
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"after the failure", "quit"}));
  EXPECT_EQ(diagnostics, "work posted to the UI thread failed: \"work failed\"\n");
}

TYPED_TEST_P(BackendWorkQueue, QuitStopsTheRestWhichRunsFirstInTheNextRun) {
  std::vector<std::string> ran;
  const int before = TypeParam::wake_ups();
  this->run([&] {
    this->backend().post([&] {
      ran.push_back("quits");
      this->backend().quit();
    });
    this->backend().post([&] { ran.push_back("left"); });
  });
  EXPECT_EQ(ran, std::vector<std::string>{"quits"}) << "nothing runs after the quit";
  ASSERT_EQ(TypeParam::wake_ups() - before, 2) << "one wake-up for the posts, one for the work the quit left";
  this->run([&] {
    this->backend().post([&] {
      ran.push_back("second run");
      this->backend().quit();
    });
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"quits", "left", "second run"})) << "the work left keeps its place";
}

TYPED_TEST_P(BackendWorkQueue, SendsOneWakeUpForAllWorkQueuedBeforeTheLoopRunsIt) {
  constexpr int kThreads = 4;
  constexpr int kPostsEach = 50;
  int wake_ups_for_the_flood = -1;
  int wake_ups_for_work_posted_by_work = -1;
  bool quit_ran = false;
  this->run([&] {
    const int before = TypeParam::wake_ups();
    // The loop thread waits here, so nothing runs until every post is in.
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&] {
        for (int i = 0; i < kPostsEach; ++i) this->backend().post([] {});
      });
    }
    for (auto& poster : posters) poster.join();
    this->backend().post([&] {
      const int running = TypeParam::wake_ups();
      // This run took only the work it found: the next needs a wake-up of its own.
      this->backend().post([&] {
        quit_ran = true;
        this->backend().quit();
      });
      wake_ups_for_work_posted_by_work = TypeParam::wake_ups() - running;
    });
    wake_ups_for_the_flood = TypeParam::wake_ups() - before;
  });
  EXPECT_EQ(wake_ups_for_the_flood, 1);
  EXPECT_EQ(wake_ups_for_work_posted_by_work, 1);
  EXPECT_TRUE(quit_ran);
}

REGISTER_TYPED_TEST_SUITE_P(BackendWorkQueue, RunsWorkFromEveryThreadOnTheLoopThreadInOnePostOrder,
                            WorkThatThrowsIsLoggedAndTheWorkAfterItStillRuns,
                            QuitStopsTheRestWhichRunsFirstInTheNextRun,
                            SendsOneWakeUpForAllWorkQueuedBeforeTheLoopRunsIt);

}  // namespace quorix::shell

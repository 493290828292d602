/*
 * Races threads against shared Responder slots to check that a reply is delivered at most once.
 * Every responder gets a handler that counts its deliveries, four threads attempt the same calls
 * together, and the counters are read after the threads have joined.
 */
#include "bridge/responder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quorix::bridge {
namespace {

constexpr int kThreads = 4;
constexpr int kCalls = 500;

/// Runs `attempt(call)` for every call from `kThreads` threads at once.
template <typename Attempt>
void race(Attempt attempt) {
  // Holds the threads back until all have started, so that their attempts overlap.
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int call = 0; call < kCalls; ++call) attempt(call);
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
}

TEST(Responder, OfRacingRepliesExactlyOneIsDelivered) {
  std::vector<std::atomic<int>> delivered(kCalls);
  std::vector<std::atomic<int>> accepted(kCalls);
  std::vector<Responder> responders;
  for (int call = 0; call < kCalls; ++call) {
    // The call number is captured by value because the loop variable changes; the counters are
    // captured by reference and so must outlive the responders.
    responders.emplace_back([&delivered, call](Reply) { ++delivered[call]; });
  }
  race([&](int call) {
    // Each thread uses its own copy, as a transport and a worker would.
    const Responder copy = responders[call];
    if (copy.respond(JsonReply{"1"})) ++accepted[call];
  });
  // Four attempts were made on each call: one returned true, and the handler ran once.
  for (int call = 0; call < kCalls; ++call) {
    EXPECT_EQ(delivered[call].load(), 1) << "call " << call;
    EXPECT_EQ(accepted[call].load(), 1) << "call " << call;
  }
}

TEST(Responder, AReleaseRacingRepliesLeavesAtMostOneDelivered) {
  std::vector<std::atomic<int>> delivered(kCalls);
  std::vector<Responder> responders;
  for (int call = 0; call < kCalls; ++call) {
    responders.emplace_back([&delivered, call](Reply) { ++delivered[call]; });
  }
  // Shared by all threads, so releases and replies alternate over the whole run, whichever thread
  // comes next.
  std::atomic<int> turn = 0;
  race([&](int call) {
    if (turn++ % 2 == 0) responders[call].release();
    else (void)responders[call].respond(failure("refused"));
  });
  // Zero is allowed here: a release that comes first leaves nothing to deliver to.
  for (int call = 0; call < kCalls; ++call) EXPECT_LE(delivered[call].load(), 1) << "call " << call;
  EXPECT_FALSE(responders[0].respond(failure("late"))) << "the slot stays empty";
}

}  // namespace
}  // namespace quorix::bridge

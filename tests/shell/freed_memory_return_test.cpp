#include "shell/freed_memory_return.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace quorix::shell {
namespace {

constexpr std::size_t kLarge = FreedMemoryReturn::kLargeMessage;

/// A run loop that runs its idle work only when the test lets it go idle, and counts
/// the returns of freed memory.
struct IdleLoop {
  std::vector<std::function<void()>> waiting;
  int returns = 0;

  FreedMemoryReturn make_return() {
    return FreedMemoryReturn([this](std::function<void()> work) { waiting.push_back(std::move(work)); },
                             [this] { ++returns; });
  }

  void go_idle() {
    auto work = std::move(waiting);
    waiting.clear();
    for (auto& step : work) step();
  }
};

TEST(FreedMemoryReturn, ReturnsMemoryOnceTheLoopIsIdleAfterALargeMessage) {
  struct Burst {
    /// The sizes of the messages handled before the loop is next idle.
    std::vector<std::size_t> sizes;
    /// The returns counted once it has been idle.
    int returns;
  };
  struct Case {
    const char* name;
    std::vector<Burst> bursts;
  };
  const Case cases[] = {
      {"no message", {{{}, 0}}},
      {"small messages only", {{{2, 4096, kLarge - 1}, 0}}},
      {"one large message", {{{kLarge}, 1}}},
      {"a burst of large messages: one return serves them all", {{{kLarge, 64 * kLarge, 10, kLarge}, 1}}},
      {"a small message after a large one", {{{kLarge, 1}, 1}}},
      {"a large message in each of two bursts", {{{kLarge}, 1}, {{3 * kLarge}, 2}}},
      {"a large message, then only small ones", {{{kLarge}, 1}, {{100, 200}, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IdleLoop loop;
    auto freed = loop.make_return();
    for (const auto& burst : c.bursts) {
      const int before = loop.returns;
      for (const auto size : burst.sizes) {
        freed.message_handled(size);
        EXPECT_EQ(loop.returns, before) << "memory is returned only once the loop is idle";
      }
      EXPECT_LE(loop.waiting.size(), 1U) << "one waiting return serves every message before it";
      loop.go_idle();
      EXPECT_EQ(loop.returns, burst.returns);
    }
  }
}

}  // namespace
}  // namespace quorix::shell

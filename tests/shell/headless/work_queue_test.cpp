/*
 * Runs the shared work queue tests on the headless backend, which reports each wake-up through a
 * callback that raises a counter.
 */
#include <atomic>

#include "shell/headless/backend.hpp"
#include "tests/shell/backend_work_queue.hpp"

namespace quorix::shell {
namespace {

std::atomic<int> g_wake_ups{0};

struct HeadlessPlatform {
  static std::unique_ptr<Backend> make() {
    return std::make_unique<HeadlessBackend>(HeadlessBackend::Options{.on_wake_up = [] { ++g_wake_ups; }});
  }
  // The total is not reset here.
  static int wake_ups() { return g_wake_ups; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(HeadlessBackend, BackendWorkQueue, HeadlessPlatform);

}  // namespace
}  // namespace quorix::shell

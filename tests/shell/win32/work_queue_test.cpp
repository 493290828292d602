/*
 * Runs the shared BackendWorkQueue tests on Win32Backend, giving it a post function that counts
 * each call and then forwards it to PostMessageW, so the tests can read the number of wake-ups.
 */
#include <atomic>

#include "shell/win32/backend.hpp"
#include "tests/shell/backend_work_queue.hpp"

namespace quorix::shell {
namespace {

std::atomic<int> g_wake_ups{0};

BOOL WINAPI counted_post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ++g_wake_ups;
  return PostMessageW(window, message, wparam, lparam);
}

struct Win32Platform {
  static std::unique_ptr<Backend> make() { return std::make_unique<win32::Win32Backend>(&counted_post_message); }
  static int wake_ups() { return g_wake_ups; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32Backend, BackendWorkQueue, Win32Platform);

}  // namespace
}  // namespace quorix::shell

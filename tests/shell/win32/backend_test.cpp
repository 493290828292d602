#include "shell/win32/backend.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorix::shell::win32 {
namespace {

struct QuietSink final : EventSink {
  std::function<void()> ready;
  void on_ready() override {
    if (ready) ready();
  }
  bool on_close_requested(std::string_view) override { return true; }
  void on_destroyed(std::string_view) override {}
};

/// Wake-up posts that still have to fail.
std::atomic<int> g_failing_posts{0};

BOOL WINAPI post_failing_at_first(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_failing_posts.fetch_sub(1) > 0) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);  // what a full message queue reports
    return FALSE;
  }
  return PostMessageW(window, message, wparam, lparam);
}

Win32Backend* g_backend_to_stop = nullptr;

TEST(Win32Backend, WorkRunsEvenWhenItsWakeUpCannotBePostedAtFirst) {
  g_failing_posts = 3;
  Win32Backend backend(&post_failing_at_first);
  ASSERT_TRUE(backend.prepare());
  bool ran = false;
  std::thread poster;
  UINT_PTR guard = 0;
  QuietSink sink;
  sink.ready = [&] {
    // Ends a loop that would otherwise wait for good, so the failure is reported.
    g_backend_to_stop = &backend;
    guard = SetTimer(nullptr, 0, 60'000, [](HWND, UINT, UINT_PTR, DWORD) { g_backend_to_stop->quit(); });
    poster = std::thread([&] {
      backend.post([&] {
        ran = true;
        backend.quit();
      });
    });
  };
  backend.run(sink);
  poster.join();
  KillTimer(nullptr, guard);
  EXPECT_TRUE(ran) << "the work waits for a wake-up that never comes";
  EXPECT_LT(g_failing_posts, 0) << "the wake-up was posted once the failures were over";
}

TEST(Win32Backend, ReportsAWebViewThatDoesNotExist) {
  Win32Backend backend;
  ASSERT_TRUE(backend.prepare());
  const auto evaluated = backend.evaluate_script("main", "1");
  ASSERT_FALSE(evaluated);
  EXPECT_EQ(evaluated.error(), "web view \"main\" no longer exists");
}

}  // namespace
}  // namespace quorix::shell::win32

#include "shell/win32/network_changes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorix::shell::win32 {
namespace {

/// Stands in for the system's address-change calls: the request stays pending until it
/// is cancelled, and the cancel completes it later from another thread, as the system
/// may, writing the outcome into the request.
struct LateCancel {
  static inline LPOVERLAPPED pending = nullptr;
  static inline std::thread completer;
  static inline std::atomic<bool> completed{false};

  static DWORD WINAPI notify(PHANDLE handle, LPOVERLAPPED overlapped) {
    *handle = nullptr;
    overlapped->Internal = static_cast<ULONG_PTR>(STATUS_PENDING);
    pending = overlapped;
    return ERROR_IO_PENDING;
  }
  static BOOL WINAPI cancel(LPOVERLAPPED overlapped) {
    completer = std::thread([overlapped] {
      Sleep(200);
      overlapped->Internal = static_cast<ULONG_PTR>(0xC0000120);  // STATUS_CANCELLED
      completed = true;
      SetEvent(overlapped->hEvent);
    });
    return TRUE;
  }
};

TEST(NetworkChanges, StopsOnlyOnceTheSystemIsDoneWithItsCancelledRequest) {
  {
    NetworkChanges changes([] {}, {&LateCancel::notify, &LateCancel::cancel});
    ASSERT_NE(LateCancel::pending, nullptr);
  }
  // The request's memory is the system's until the cancel completes: stopping must not
  // end (and free it) before then.
  EXPECT_TRUE(LateCancel::completed);
  LateCancel::completer.join();
}

}  // namespace
}  // namespace quorix::shell::win32

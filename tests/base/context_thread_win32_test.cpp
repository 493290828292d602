/*
 * Runs a body on the context thread and checks from inside it the thread's identity, reserved
 * stack and name. The body writes to the test's locals by reference, and they are read only once
 * the call has returned.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/context_thread.hpp"
#include "base/win32_function.hpp"
#include "base/win32_text.hpp"

namespace quorix {
namespace {

using GetThreadDescription = HRESULT WINAPI(HANDLE, PWSTR*);

TEST(ContextThread, RunsTheBodyOnANamedThreadWithAnEightMebibyteStackReservationAndWaits) {
  std::thread::id body_thread;
  ULONG_PTR stack_low = 0;
  ULONG_PTR stack_high = 0;
  std::string name;
  bool finished = false;
  const auto ran = run_on_context_thread([&] {
    body_thread = std::this_thread::get_id();
    // The reserved range of the thread's stack, whatever of it is committed yet.
    GetCurrentThreadStackLimits(&stack_low, &stack_high);
    // Looked up by name at run time, so on a system without this function the test fails here
    // instead of the program failing to load.
    auto* describe = win32::system_function<GetThreadDescription>(L"kernel32.dll", "GetThreadDescription");
    ASSERT_NE(describe, nullptr);
    PWSTR description = nullptr;
    ASSERT_TRUE(SUCCEEDED(describe(GetCurrentThread(), &description)));
    name = win32::to_utf8(description);
    // The system allocates the description and the caller must free it, which is done after the
    // text is copied.
    LocalFree(description);
    Sleep(50);  // the caller must still be waiting afterwards
    finished = true;
  });
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_TRUE(finished);
  EXPECT_NE(body_thread, std::this_thread::get_id());
  EXPECT_EQ(stack_high - stack_low, kContextThreadStackSize);
  EXPECT_EQ(name, kContextThreadName);
}

}  // namespace
}  // namespace quorix

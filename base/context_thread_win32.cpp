#include <windows.h>

#include "base/context_thread.hpp"
#include "base/win32_function.hpp"
#include "base/win32_handle.hpp"
#include "base/win32_text.hpp"

namespace quorix {
namespace {

/// SetThreadDescription exists from Windows 10 1607 on; older systems leave the thread
/// unnamed.
using SetThreadDescription = HRESULT WINAPI(HANDLE, PCWSTR);

DWORD WINAPI thread_main(void* argument) {
  static SetThreadDescription* const describe =
      win32::system_function<SetThreadDescription>(L"kernel32.dll", "SetThreadDescription");
  if (describe) describe(GetCurrentThread(), win32::to_wide(kContextThreadName).c_str());
  (*static_cast<const std::function<void()>*>(argument))();
  return 0;
}

}  // namespace

Expected<void> run_on_context_thread(const std::function<void()>& body) {
  // Reserve the whole stack up front but commit it page by page, as the main thread's is.
  const win32::UniqueHandle thread(CreateThread(nullptr, kContextThreadStackSize, thread_main,
                                                const_cast<std::function<void()>*>(&body),
                                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return fail(win32::system_message(GetLastError()));
  WaitForSingleObject(thread.get(), INFINITE);
  return {};
}

}  // namespace quorix

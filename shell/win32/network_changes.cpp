#include "shell/win32/network_changes.hpp"

#include <iphlpapi.h>

namespace quorix::shell::win32 {
namespace {

/// How long a cancelled request may take to complete. The system writes the request's
/// outcome into it when it does, so until then its memory must stay.
constexpr DWORD kCancelCompletionLimitMs = 5000;

}  // namespace

const NetworkChanges::SystemCalls NetworkChanges::kSystem{&NotifyAddrChange, &CancelIPChangeNotify};

NetworkChanges::Request::~Request() {
  if (overlapped.hEvent) CloseHandle(overlapped.hEvent);
}

NetworkChanges::NetworkChanges(std::function<void()> on_change, const SystemCalls& calls)
    : m_on_change(std::move(on_change)), m_calls(calls), m_request(std::make_unique<Request>()) {
  m_request->overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!m_request->overlapped.hEvent || !listen()) return;
  if (!RegisterWaitForSingleObject(&m_wait, m_request->overlapped.hEvent, &NetworkChanges::on_signal, this, INFINITE,
                                   WT_EXECUTEDEFAULT)) {
    m_wait = nullptr;
  }
}

NetworkChanges::~NetworkChanges() {
  // Waits for a report being handled to finish, so none runs, or listens again, past
  // this point.
  if (m_wait) UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
  // A request the system may still complete is left to it: a few bytes, once, rather
  // than a write into freed memory.
  if (m_listening && !cancelled()) static_cast<void>(m_request.release());
}

bool NetworkChanges::listen() noexcept {
  HANDLE ignored = nullptr;
  m_listening = m_calls.notify(&ignored, &m_request->overlapped) == ERROR_IO_PENDING;
  return m_listening;
}

bool NetworkChanges::cancelled() noexcept {
  auto& overlapped = m_request->overlapped;
  // A request the system does not take back has completed, or is one it never completes.
  if (!m_calls.cancel(&overlapped)) return HasOverlappedIoCompleted(&overlapped);
  const ULONGLONG deadline = GetTickCount64() + kCancelCompletionLimitMs;
  while (!HasOverlappedIoCompleted(&overlapped)) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline ||
        WaitForSingleObject(overlapped.hEvent, static_cast<DWORD>(deadline - now)) == WAIT_FAILED) {
      return false;
    }
  }
  return true;
}

void CALLBACK NetworkChanges::on_signal(void* self, BOOLEAN) noexcept {
  auto& changes = *static_cast<NetworkChanges*>(self);
  try {
    changes.m_on_change();
  } catch (...) {
    // The report is lost; the timed retries still run.
  }
  changes.listen();
}

}  // namespace quorix::shell::win32

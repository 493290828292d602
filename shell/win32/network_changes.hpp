#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace quorix::shell::win32 {

/// Hears the system's reports that the computer's network addresses changed (a network
/// joined, a cable plugged in) on a pool thread, and calls `on_change` there. Without
/// such reports (the system refuses to give them), it stays silent.
class NetworkChanges {
 public:
  /// The system's calls that give the reports; tests stand in for them.
  struct SystemCalls {
    DWORD(WINAPI* notify)(PHANDLE handle, LPOVERLAPPED overlapped);
    BOOL(WINAPI* cancel)(LPOVERLAPPED overlapped);
  };
  static const SystemCalls kSystem;

  explicit NetworkChanges(std::function<void()> on_change, const SystemCalls& calls = kSystem);
  /// Stops listening: no report is handled past this point.
  ~NetworkChanges();
  NetworkChanges(const NetworkChanges&) = delete;
  NetworkChanges& operator=(const NetworkChanges&) = delete;

 private:
  /// The request the system completes when the addresses change, or when it is cancelled.
  struct Request {
    OVERLAPPED overlapped{};
    ~Request();
  };

  bool listen() noexcept;
  /// Cancels the request and waits for the system to be done with it.
  bool cancelled() noexcept;
  static void CALLBACK on_signal(void* self, BOOLEAN) noexcept;

  std::function<void()> m_on_change;
  SystemCalls m_calls;
  std::unique_ptr<Request> m_request;
  bool m_listening = false;
  HANDLE m_wait = nullptr;
};

}  // namespace quorix::shell::win32

#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/backend.hpp"
#include "shell/win32/thread_pool_timer.hpp"
#include "shell/win32/web_view.hpp"
#include "shell/win32/window.hpp"
#include "shell/work_queue.hpp"
#include "base/win32_handle.hpp"

namespace quorix::shell::win32 {

/// The Windows backend: a Win32 message loop, one top-level window per definition and a
/// WebView2 web view filling it. Posted work waits in a WorkQueue, whose wake-up is one
/// message to a message-only window; the loop runs the queue when that message comes.
/// Unless said otherwise, calls are UI thread only (the thread that constructed the
/// backend and called `prepare`).
class Win32Backend final : public Backend {
 public:
  /// The call that posts the loop's wake-up message (PostMessageW; tests make it fail).
  using PostMessageFunction = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

  explicit Win32Backend(PostMessageFunction post_message = &PostMessageW) : m_post_message(post_message) {}
  ~Win32Backend() override;

  /// Per-monitor DPI awareness, the thread's COM apartment (WebView2 needs a
  /// single-threaded one) and the loop's message window. Fails with the system's
  /// description.
  Expected<void> prepare() override;
  void run(EventSink& sink) override;
  void quit() override;
  /// Any thread; never blocks. A wake-up message that cannot be posted (a full message
  /// queue) is tried again from the thread pool until it is, so posted work never stalls.
  void post(std::function<void()> work) override;
  /// Creates the window hidden, then its web view; shows the window once both exist.
  /// With no WebView2 Runtime installed, tells the user so (a task dialog) and fails
  /// with kRuntimeNotInstalled.
  Expected<void> create_window(const context::WindowDefinition& window, const context::Icon& icon,
                               WebViewSetup setup) override;
  Expected<void> evaluate_script(std::string_view label, std::string script) override;

 private:
  /// A window with its web view.
  struct OpenWindow {
    std::unique_ptr<Window> window;
    std::unique_ptr<WebView> web_view;  // destroyed first, while its window exists
  };
  struct ComApartment {
    bool entered = false;
    ~ComApartment();
  };
  using UniqueWindow = quorix::win32::Unique<HWND, &DestroyWindow>;

  static LRESULT CALLBACK message_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  static void CALLBACK retry_wake_up(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) noexcept;
  /// Posts the wake-up message, or has the thread pool try again shortly. Any thread.
  void wake_up() noexcept;
  WindowEvents window_events(const std::string& label);
  void destroy_window(const std::string& label);

  PostMessageFunction m_post_message;
  ComApartment m_com;
  UniqueWindow m_message_window;
  EventSink* m_sink = nullptr;
  bool m_quit = false;
  /// Its wake-up is on its way until the message is posted: a wake-up the system refused
  /// waits for its retry, and the queue sends no other meanwhile.
  WorkQueue m_queue{[this] { wake_up(); }};
  std::map<std::string, OpenWindow, std::less<>> m_windows;
  /// Retries a wake-up that could not be posted; declared last, so it stops first.
  std::optional<ThreadPoolTimer> m_retry_timer;
};

}  // namespace quorix::shell::win32

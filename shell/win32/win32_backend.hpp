#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/backend.hpp"
#include "shell/win32/main_window.hpp"
#include "shell/win32/webview2_host.hpp"
#include "src/lib/win32_handle.hpp"

namespace quorix::shell::win32 {

/// The Windows backend: a Win32 message loop, one top-level window per definition and a
/// WebView2 web view filling it. Work from other threads reaches the loop through a
/// message-only window: `post` queues it and wakes the loop with one message, and the
/// loop runs the queue in order. Unless said otherwise, calls are UI thread only (the
/// thread that called `prepare`).
class Win32Backend final : public Backend {
 public:
  Win32Backend() = default;
  ~Win32Backend() override;

  /// Per-monitor DPI awareness, the thread's COM apartment (WebView2 needs a
  /// single-threaded one) and the loop's message window. Fails with the system's
  /// description.
  Expected<void> prepare() override;
  void run(EventSink& sink) override;
  void quit() override;
  /// Any thread; never blocks.
  void post(std::function<void()> work) override;
  /// Creates the window hidden, then its web view; shows the window once both exist.
  /// With no WebView2 Runtime installed, tells the user so (a task dialog) and fails
  /// with kRuntimeNotInstalled.
  Expected<void> create_window(const context::WindowDefinition& window, const context::Icon& icon,
                               WebViewSetup setup) override;
  Expected<void> evaluate_script(std::string_view label, std::string script) override;

 private:
  struct Window {
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<WebView2Host> web_view;  // destroyed first, while its window exists
  };
  struct ComApartment {
    bool entered = false;
    ~ComApartment();
  };
  using UniqueWindow = quorix::win32::Unique<HWND, &DestroyWindow>;

  static LRESULT CALLBACK message_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  void run_posted_work();
  MainWindow::Events window_events(const std::string& label);
  void destroy_window(const std::string& label);

  ComApartment m_com;
  UniqueWindow m_message_window;
  EventSink* m_sink = nullptr;
  bool m_quit = false;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_work;
  std::map<std::string, Window, std::less<>> m_windows;
};

}  // namespace quorix::shell::win32

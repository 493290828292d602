/*
 * Runs a Win32 message loop on the UI thread and lets other threads hand it work. Posted work goes
 * into a queue, whose wake-up posts a message to a message-only window, and that window's
 * procedure runs the queue. prepare has to succeed before run, since it makes this window and the
 * timer that repeats a failed wake-up. Open windows are kept by label, and their size and focus
 * events look the label up each time, so an event for a window no longer there is dropped.
 */
#include "shell/win32/backend.hpp"

#include <objbase.h>

#include "shell/win32/dpi.hpp"
#include "shell/win32/missing_runtime_dialog.hpp"
#include "shell/win32/webview2_runtime.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using quorix::win32::system_message;

constexpr const wchar_t* kMessageWindowClass = L"QuorixRunLoop";
/// Wakes the loop to run the posted work.
constexpr UINT kRunPostedWork = WM_APP + 1;
/// How soon a wake-up that could not be posted is tried again, in 100 ns units.
constexpr LONGLONG kWakeUpRetryDelay = 10 * 10'000;

}  // namespace

// m_com is declared before the message window and the open windows, so it is destroyed after them
// and COM is left last.
Win32Backend::ComApartment::~ComApartment() {
  if (entered) CoUninitialize();
}

Win32Backend::~Win32Backend() {
  // Web views and windows go before the message window and the COM apartment.
  m_windows.clear();
}

Expected<void> Win32Backend::prepare() {
  enable_per_monitor_dpi_awareness();
  if (!m_com.entered) {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Success includes S_FALSE, for a thread already in such an apartment, and that too must be
    // matched by CoUninitialize. A thread in a multithreaded apartment fails here, and entered
    // stays false.
    if (FAILED(result)) return fail("cannot enter a COM apartment: " + system_message(static_cast<DWORD>(result)));
    m_com.entered = true;
  }
  if (m_message_window) return {};
  m_retry_timer.emplace(&Win32Backend::retry_wake_up, this);
  if (!*m_retry_timer) return fail("CreateThreadpoolTimer: " + system_message(GetLastError()));
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Win32Backend::message_window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kMessageWindowClass;
  // The class belongs to the process and stays registered, so a second backend finds it there and
  // can use it.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("RegisterClassExW: " + system_message(GetLastError()));
  }
  m_message_window.reset(CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
  if (!m_message_window) return fail("CreateWindowExW: " + system_message(GetLastError()));
  SetWindowLongPtrW(m_message_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return {};
}

void Win32Backend::run(EventSink& sink) {
  m_sink = &sink;
  // Cleared before on_ready, so that a quit made in on_ready holds and the loop is not entered.
  m_quit = false;
  sink.on_ready();
  MSG message;
  while (!m_quit && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  m_sink = nullptr;
}

void Win32Backend::quit() { m_quit = true; }

void Win32Backend::post(std::function<void()> work) { m_queue.post(std::move(work)); }

// Runs on whichever thread posts, and on a pool thread for a retry. Each failed retry arms the
// timer again, after 10 * 10'000 units of 100 ns, which is 10 ms.
void Win32Backend::wake_up() noexcept {
  if (m_post_message(m_message_window.get(), kRunPostedWork, 0, 0) || !m_retry_timer) return;
  // The wake-up stays pending, so no later post tries on its own: the retry is the one
  // wake-up on its way, until a post succeeds.
  m_retry_timer->arm(kWakeUpRetryDelay);
}

void CALLBACK Win32Backend::retry_wake_up(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) noexcept {
  static_cast<Win32Backend*>(self)->wake_up();
}

LRESULT CALLBACK Win32Backend::message_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent while the window is being created arrive before prepare has stored the backend
  // pointer, so self is null for them.
  if (message != kRunPostedWork || !self) return DefWindowProcW(window, message, wparam, lparam);
  self->m_queue.run([self] { return self->m_quit; });
  return 0;
}

Expected<void> Win32Backend::create_window(const context::WindowDefinition& window, const context::Icon& icon,
                                           WebViewSetup setup) {
  if (m_windows.contains(window.label)) return fail("a window labelled \"" + window.label + "\" already exists");
  // The new window stays in this local until the web view exists too. A failure on the way
  // destroys it and leaves m_windows unchanged.
  auto created = Window::create(window, icon, window_events(window.label));
  if (!created) return fail(created.error());

  const auto runtime = find_webview2_runtime();
  if (!runtime) {
    show_missing_runtime_dialog();
    return fail(kRuntimeNotInstalled);
  }
  auto entry = load_webview2_runtime(*runtime);
  if (!entry) return fail(entry.error());
  auto web_view = WebView::create(*entry, (*created)->handle(), window, std::move(setup),
                                  [this](std::function<void()> work) { post(std::move(work)); });
  if (!web_view) return fail(web_view.error());

  auto& entry_slot = m_windows[window.label];
  entry_slot.window = std::move(*created);
  entry_slot.web_view = std::move(*web_view);
  // Shown only after both parts are stored, because showing can bring size and focus messages,
  // whose handlers use the entry's web view.
  entry_slot.window->show();
  return {};
}

Expected<void> Win32Backend::evaluate_script(std::string_view label, std::string script) {
  const auto found = m_windows.find(label);
  if (found == m_windows.end()) return fail("web view \"" + std::string(label) + "\" no longer exists");
  return found->second.web_view->evaluate_script(script);
}

WindowEvents Win32Backend::window_events(const std::string& label) {
  return {
      .close_requested =
          [this, label] {
            // The window goes after its message has been handled, never inside its own
            // window procedure.
            if (m_sink && m_sink->on_close_requested(label)) post([this, label] { destroy_window(label); });
          },
      .resized =
          [this, label](RECT client) {
            const auto found = m_windows.find(label);
            if (found != m_windows.end()) found->second.web_view->resize(client);
          },
      .focused =
          [this, label] {
            const auto found = m_windows.find(label);
            if (found != m_windows.end()) found->second.web_view->focus();
          },
  };
}

void Win32Backend::destroy_window(const std::string& label) {
  const auto found = m_windows.find(label);
  // Two close requests can each post a destruction before the first one runs; when the second
  // finds the label gone, it reports nothing.
  if (found == m_windows.end()) return;
  m_windows.erase(found);
  // Reported after the erase, so the label is already free for a new window. The label must not be
  // a reference to the erased entry's key, as it is still read here.
  if (m_sink) m_sink->on_destroyed(label);
}

}  // namespace quorix::shell::win32

#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.hpp"
#include "tests/windows/standin/relay_connection.hpp"

namespace quorix::standin {

using Json = nlohmann::json;

/// Exit status of a client that called the stand-in from a thread other than its UI thread.
inline constexpr UINT kWrongThreadExitStatus = 97;

/// A failure the test asked for (relay.mjs, "injections"): where `method` fails, with
/// which result, and how many more times.
struct Injection {
  enum class At {
    call,        // the call itself returns `result`
    completion,  // the call succeeds; its completion handler receives `result`
    never,       // the call succeeds and its completion handler is never called
  };
  At at = At::call;
  HRESULT result = E_FAIL;
  int times = -1;  // -1: every call
};

/// The stand-in runtime's process-wide state: the UI thread (the thread that created the
/// environment), the relay connection, the failures to inject, and the queue that runs
/// work on the UI thread from the client's own message loop, as the real runtime raises
/// its events and completions.
class Runtime {
 public:
  /// What a relay's answer to an asynchronous call carries.
  using Completion = std::function<void(HRESULT result, const Json& value)>;
  /// Receives the relay's events for the web view ("request", "webMessage", "closeWindow").
  using EventSink = std::function<void(const Json& event)>;

  /// Connects to the relay whose port is in the environment variable
  /// QUORIX_STANDIN_RELAY and reads the failures to inject. The calling thread becomes
  /// the UI thread. Once per process; fails with a description.
  static Expected<Runtime*> start();
  /// The started runtime.
  static Runtime& get() noexcept;
  static bool started() noexcept;

  /// Reports a call made from another thread than the UI thread and ends the process
  /// with kWrongThreadExitStatus: WebView2 objects are single-threaded.
  void expect_ui_thread(std::string_view object, std::string_view method) const;
  /// Reports a fault of the client's use of the runtime; the test fails on any.
  void fault(std::string_view text) const;

  /// Records a call the client made; returns the failure injected for it, or S_OK.
  HRESULT record(std::string_view method, Json args);
  /// Records a call that the runtime itself refuses, as the real one refuses it, and
  /// returns `result`; the relay does nothing for it.
  HRESULT refuse(std::string_view method, Json args, HRESULT result);
  /// Records an asynchronous call; `done` runs later on the UI thread with the relay's
  /// answer, or with the injected failure, or never when so injected. Returns the
  /// failure injected for the call itself, or S_OK. UI thread.
  HRESULT begin(std::string_view method, Json args, Completion done);

  /// Sends one message to the relay. Any thread.
  void send(const Json& message) const;
  /// Runs `work` on the UI thread from its message loop, after work posted before it.
  /// Any thread.
  void post(std::function<void()> work);
  /// Where the relay's web-view events go; an empty sink drops them. UI thread.
  void set_event_sink(EventSink sink);

 private:
  Runtime(RelayConnection& relay, std::map<std::string, Injection, std::less<>> injections);
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  Expected<void> create_window();
  void read_relay();
  void run_posted_work();
  void dispatch(const Json& message);
  /// The injection for one call of `method`, counted; nullptr when none applies.
  const Injection* take_injection(std::string_view method);
  Json call_message(std::string_view method, Json args, const Injection* injected) const;

  RelayConnection& m_relay;
  const DWORD m_ui_thread;
  HWND m_window = nullptr;
  std::map<std::string, Injection, std::less<>> m_injections;
  std::mutex m_work_mutex;
  std::deque<std::function<void()>> m_work;
  std::uint64_t m_next_call = 1;
  std::map<std::uint64_t, Completion> m_pending;
  /// Completions that are never to run, held as a hung runtime would hold them.
  std::vector<Completion> m_never;
  EventSink m_event_sink;
};

}  // namespace quorix::standin

#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.hpp"
#include "shell/work_queue.hpp"
#include "shell/headless/engine_request.hpp"
#include "shell/request_table.hpp"
#include "shell/headless/web_view.hpp"
#include "shell/message_intake.hpp"

namespace quorix::shell {

/// A backend that keeps its windows in memory: no display, no engine. Tests drive the
/// whole program through it (create windows, deliver requests and messages, read the
/// scripts a web view was asked to evaluate, close windows), and the client runs on it
/// where no desktop backend is built.
class HeadlessBackend final : public Backend {
 public:
  /// A window as the backend was asked to create it.
  struct Window {
    context::WindowDefinition definition;
    WebViewSetup setup;
    std::vector<std::string> evaluated_scripts;
    /// The requests its protocols are answering; gone with the window.
    std::shared_ptr<RequestTable> requests;
    /// The window's web view, started at the setup's start URL.
    std::unique_ptr<HeadlessWebView> web_view;
  };

  struct Options {
    /// Makes `prepare` fail with this description.
    std::optional<std::string> prepare_failure;
    /// Makes `create_window` fail with this description.
    std::optional<std::string> window_failure;
    /// Closes every window as soon as the loop is idle after it was created, and reports
    /// what it does on standard output (the smoke start of the client).
    bool close_windows_when_idle = false;
    /// Told of every script a web view is asked to evaluate, with the web view's label,
    /// on the UI thread (a test host hands them on to a real engine).
    std::function<void(std::string_view label, const std::string& script)> on_evaluate;
    /// Told of every wake-up of the loop, on the thread that wakes it (tests count them).
    std::function<void()> on_wake_up;
  };

  /// Constructed on the thread that runs the loop.
  HeadlessBackend() = default;
  explicit HeadlessBackend(Options options) : m_options(std::move(options)) {}

  Expected<void> prepare() override;
  void run(EventSink& sink) override;
  void quit() override;
  void post(std::function<void()> work) override;
  Expected<void> create_window(const context::WindowDefinition& window, const context::Icon& icon,
                               WebViewSetup setup) override;
  Expected<void> evaluate_script(std::string_view label, std::string script) override;

  // Driving the backend (UI thread, that is from inside `run` or posted work).

  /// Asks to close a window as its close control would; destroys it if the sink agrees.
  void request_close(std::string_view label);
  /// Delivers a value posted in the web view labelled `label`, as an engine would: read
  /// whole, with the URL of the document that posted it. Does nothing when that web view
  /// is gone.
  void post_message(std::string_view label, const PostedValue& posted);
  /// The open window labelled `label`, or null.
  Window* window(std::string_view label);
  /// Hands `request` to the protocol `scheme` of the web view `label` as an engine
  /// would: kept in the web view's RequestTable until it is finished, the first
  /// `refusals` endings refused by the engine. A handler that fails answers the host's
  /// internal error; a request not from the web view's own page (from_own_view) is
  /// refused without reaching the handler (foreign_view_refusal). Fails when there is no
  /// such web view or protocol.
  Expected<std::shared_ptr<RequestOutcome>> deliver_request(std::string_view label, std::string_view scheme,
                                                            bridge::HttpRequest request, int refusals = 0);

 private:
  /// Any thread.
  void wake_up();
  void wait_for_wake_up();

  Options m_options;
  EventSink* m_sink = nullptr;
  bool m_quit = false;
  std::map<std::string, Window, std::less<>> m_windows;
  std::mutex m_mutex;
  std::condition_variable m_woken;
  /// Guarded by m_mutex.
  bool m_wake_up_pending = false;
  WorkQueue m_queue{[this] { wake_up(); }};
};

}  // namespace quorix::shell

#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/channel.hpp"
#include "bridge/channel_facility.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/page_scripts.hpp"
#include "context/app_context.hpp"
#include "shell/backend.hpp"
#include "shell/builder.hpp"
#include "shell/run_event.hpp"
#include "base/expected.hpp"
#include "base/task_pool.hpp"
#include "base/url.hpp"

namespace quorix::shell {

/// The running shell: the application context, the plug-ins and the window table around
/// one backend. All run-loop decisions live here, shared by every backend.
///
/// Thread rules: built and run on the main (UI) thread, which it records; `post` and
/// `evaluate_script` may be called from any thread.
class Application final : private EventSink {
 public:
  /// Builds the application around `backend`, which must outlive it. Fails when the
  /// backend cannot prepare the platform.
  static Expected<std::unique_ptr<Application>> build(Builder builder, context::AppContext context,
                                                      Backend& backend);

  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Runs the loop until the last window has closed (or an exit is requested) and
  /// returns the exit status. The final exit goes to the run callback (`exit`), then to
  /// every plug-in and facility in registration order (`on_exit`). Throws SetupFailure,
  /// or any failure raised while a run-loop event (ready, close, destruction) was handled,
  /// after the loop has ended. Failures while handling what a page sends never end the
  /// loop: a request is answered "internal error", a web message is reported in the
  /// page's console.
  int run(RunCallback callback);

  /// Runs `work` on the UI thread in post order. A failure of `work` leaves one line on
  /// the diagnostic log and the loop goes on. Any thread.
  void post(std::function<void()> work);

  /// Queues `script` for evaluation in the web view labelled `label`: it runs on the UI
  /// thread after every script and work queued before it, fire and forget. Fails when
  /// that web view no longer exists; one that goes away while the script waits simply
  /// does not run it. Any thread.
  Expected<void> evaluate_script(std::string_view label, std::string script);

  /// Whether the web view labelled `label` still exists. Any thread.
  bool web_view_exists(std::string_view label) const;

  const context::AppContext& context() const noexcept { return m_context; }
  const std::string& invoke_key() const noexcept { return m_invoke_key; }
  const std::vector<std::unique_ptr<bridge::Plugin>>& plugins() const noexcept { return m_plugins; }
  /// Takes every page call through the key test, the access check and dispatch.
  const bridge::Dispatcher& dispatcher() const noexcept { return *m_dispatcher; }
  /// The labels of the open windows. UI thread.
  std::vector<std::string> window_labels() const;

 private:
  Application(Builder builder, context::AppContext context, Backend& backend);

  void on_ready() override;
  bool on_close_requested(std::string_view label) override;
  void on_destroyed(std::string_view label) override;

  void create_window(const context::WindowDefinition& window);
  WebViewSetup web_view_setup(const context::WindowDefinition& window, const url::Url& app_url,
                             const url::Url& start_url);
  void add_bridge(WebViewSetup& setup, const context::WindowDefinition& window, const url::Url& app_url);
  /// Adds `handler` for `scheme` behind the boundary that answers its failures, with the
  /// body rule it is held to: a request the rule turns down reaches it without its body.
  static void add_protocol(WebViewSetup& setup, std::string_view scheme, ProtocolHandler handler, BodyRule reads_body);
  void request_exit(std::optional<int> exit_code);
  RunEvent notify(RunEvent event);
  template <class Handler>
  void guarded(Handler&& handler) noexcept;
  void assert_ui_thread() const noexcept;

  Backend& m_backend;
  context::AppContext m_context;
  std::string m_invoke_key;
  std::vector<std::unique_ptr<bridge::Plugin>> m_plugins;
  std::vector<std::unique_ptr<bridge::Facility>> m_builtin_facilities;
  bridge::ChannelHub m_channels;
  bridge::ChannelFacility m_channel_facility;
  std::unique_ptr<bridge::Dispatcher> m_dispatcher;
  bridge::PageScripts m_page_scripts;
  /// The facilities' page scripts in registration order, unwrapped.
  std::vector<InitScript> m_facility_scripts;
  std::thread::id m_ui_thread;
  RunCallback m_callback;
  /// The window table: changed on the UI thread, read from any thread (script
  /// evaluation checks it), so guarded by its own lock.
  mutable std::mutex m_windows_mutex;
  std::set<std::string, std::less<>> m_windows;
  std::exception_ptr m_failure;
  int m_exit_status = 0;
  /// Declared last, so it is destroyed first: its workers are joined while everything
  /// a finishing command may reach (channels, windows, backend) still exists.
  TaskPool m_tasks;
};

}  // namespace quorix::shell

#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/http.hpp"
#include "bridge/http_responder.hpp"
#include "bridge/page_scripts.hpp"
#include "context/icon.hpp"
#include "context/window_definition.hpp"
#include "shell/web_view_settings.hpp"
#include "base/expected.hpp"

namespace quorix::shell {

using InitScript = bridge::InitScript;

/// Completes one intercepted request: with a response or, when handling it failed
/// inside the host, with `fail` (500 "internal error"). Any thread; the first answer
/// wins. The backend makes a responder from a function that finishes the engine's
/// request on the UI thread whichever thread answers, and finishes every request on
/// every path: a failure in the backend's own handling of a request answers `fail`, and
/// a responder destroyed uncalled (a page call dropped for a wrong invoke key) finishes
/// the request without a response the page can read (a failed load). A request for a
/// custom protocol is never passed on to the network.
using ProtocolResponder = bridge::HttpResponder;

/// Handles one request for a custom protocol. UI thread. Must not block: it parses,
/// checks and hands off, and the responder may be called later from another thread.
/// The application's handlers catch their own failures (they answer `fail`), so a
/// backend may call them without guarding.
using ProtocolHandler = bridge::HttpHandler;

/// Whether a protocol's handler reads the body of a request with this head (its method,
/// URL and headers; the body is not yet read). Any thread; never throws.
using BodyRule = std::function<bool(const bridge::HttpRequest& head)>;

/// Handles one string posted through the page's `ipc` global, with the URL of the
/// document that posted it. UI thread. The application's handler catches its own
/// failures (it reports them in the page's console).
using MessageHandler = std::function<void(std::string_view message, std::string_view document_url)>;

/// What the host computes for one web view before the backend creates it.
struct WebViewSetup {
  /// The URL the web view loads first.
  std::string start_url;
  /// Run in list order at the start of every document; the backend's own `ipc` shim
  /// (bridge::ipc_shim_script) goes ahead of all of them.
  std::vector<InitScript> init_scripts;
  /// Custom protocols by scheme name ("ipc", "quorix").
  std::map<std::string, ProtocolHandler, std::less<>> protocols;
  /// The body rule of each protocol of `protocols`; a protocol without one reads every
  /// body. A handler never sees the body of a request its rule turns down, so a backend
  /// may hand such a request over without taking the body from the engine: WebKitGTK
  /// ends the process inside its own code when asked for some bodies pages can send.
  std::map<std::string, BodyRule, std::less<>> body_rules;
  MessageHandler on_message;
  /// Browsing-data folder; nullopt leaves the engine's own default.
  std::optional<std::filesystem::path> data_folder;
  /// Command-line arguments for engines that take them (WebView2).
  std::string browser_arguments;
  /// What the web view is made with: every backend applies each of them, or fails.
  WebViewSettings settings;
};

/// The run loop's events, raised by the backend on the UI thread. The portable
/// application implements this; every call catches its own failures.
class EventSink {
 public:
  virtual ~EventSink() = default;
  /// Once, when the loop has started.
  virtual void on_ready() = 0;
  /// The user asked to close a window. Returns whether the close goes ahead.
  virtual bool on_close_requested(std::string_view label) = 0;
  /// A window and its web view are gone.
  virtual void on_destroyed(std::string_view label) = 0;
};

/// One window and web-view platform (GTK with WebKitGTK, Win32 with WebView2, or the
/// in-memory headless backend). Backends stay thin: every decision is made by the
/// portable application that drives them. Unless said otherwise, calls are UI thread only.
class Backend {
 public:
  virtual ~Backend() = default;

  /// Prepares the platform for windows (display connection, DPI awareness). Fails when
  /// the application cannot be built on this machine.
  virtual Expected<void> prepare() = 0;

  /// Runs the loop: raises `on_ready` once, then dispatches events and posted work
  /// until `quit` is called. Returns after the event during which `quit` was called.
  virtual void run(EventSink& sink) = 0;

  /// Ends the loop once the current event's handling returns.
  virtual void quit() = 0;

  /// Runs `work` on the UI thread, after work posted before it, through the backend's
  /// WorkQueue: work that throws leaves one line on the diagnostic log and the work after
  /// it still runs; work not yet run when the loop quits waits for the loop's next run.
  /// Any thread; never blocks.
  virtual void post(std::function<void()> work) = 0;

  /// Creates a window from its definition with `icon`, and its web view from `setup`.
  /// Fails with a description when either cannot be created.
  virtual Expected<void> create_window(const context::WindowDefinition& window, const context::Icon& icon,
                                       WebViewSetup setup) = 0;

  /// Evaluates `script` in the web view labelled `label`; fire and forget. Fails when
  /// that web view no longer exists.
  virtual Expected<void> evaluate_script(std::string_view label, std::string script) = 0;
};

}  // namespace quorix::shell

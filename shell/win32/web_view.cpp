#include "shell/win32/web_view.hpp"

#include <optional>
#include <string>
#include <utility>

#include "bridge/page_scripts.hpp"
#include "shell/localhost_protocols.hpp"
#include "shell/win32/com_callback.hpp"
#include "shell/win32/environment_options.hpp"
#include "shell/win32/request_filter.hpp"
#include "shell/win32/web_messages.hpp"
#include "shell/win32/web_view_settings.hpp"
#include "base/diagnostic_log.hpp"
#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace webview2;
using quorix::win32::system_message;
using quorix::win32::to_utf8;
using quorix::win32::to_wide;

/// The script that tells the page's console a web message could not be handled.
constexpr const wchar_t* kMessageFailedScript = L"console.error(\"internal error\")";

Failure runtime_failure(const char* what, HRESULT result) {
  return fail(std::string(what) + ": " + system_message(static_cast<DWORD>(result)));
}

/// How waiting for the runtime ended.
enum class Wait { answered, loop_ended, timed_out };

/// Dispatches messages until `done` holds, as the runtime answers through the loop, for
/// at most `limit`. A quit message met meanwhile is passed on to the loop.
Wait pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
  MSG message;
  while (!done()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return Wait::timed_out;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return Wait::loop_ended;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return Wait::answered;
}

/// "60 seconds", "250 milliseconds": the limit as a failure names it.
std::string describe(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " seconds";
  return std::to_string(limit.count()) + " milliseconds";
}

/// Waits until the runtime has answered the step named `what` (the start of the failure
/// text), for at most `limit`.
Expected<void> wait_for_runtime(const char* what, const std::function<bool()>& answered,
                                std::chrono::milliseconds limit) {
  switch (pump_until(answered, limit)) {
    case Wait::answered:
      return {};
    case Wait::loop_ended:
      return fail("the run loop ended");
    case Wait::timed_out:
      break;
  }
  return fail(std::string(what) + ": the WebView2 Runtime did not answer within " + describe(limit));
}

/// The outcome of one asynchronous creation. Shared with the runtime's completion
/// handler, which may still run after the creation was given up.
template <class Interface>
struct Completion {
  std::optional<HRESULT> result;
  ComPtr<Interface> value;

  HRESULT complete(HRESULT outcome, Interface* created) {
    result = outcome;
    if (created) {
      created->AddRef();
      value = ComPtr<Interface>::adopt(created);
    }
    return S_OK;
  }
};

/// Starts one asynchronous creation of an `Interface` object: `start` hands the runtime
/// the completion handler. Waits, for at most `limit`, until the runtime has answered, and
/// returns what it created, or a failure that starts with `what`.
template <class Interface, class Handler, class Start>
Expected<ComPtr<Interface>> create_and_wait(const char* what, Start&& start, std::chrono::milliseconds limit) {
  const auto completion = std::make_shared<Completion<Interface>>();
  auto done = make_callback<Handler>(
      [completion](HRESULT result, Interface* created) { return completion->complete(result, created); });
  if (const HRESULT result = start(done.get()); FAILED(result)) return runtime_failure(what, result);
  if (auto answered = wait_for_runtime(
          what, [&] { return completion->result.has_value(); }, limit);
      !answered) {
    return fail(answered.error());
  }
  if (FAILED(*completion->result) || !completion->value) return runtime_failure(what, *completion->result);
  return completion->value;
}

/// Counts the script registrations still waiting for their completion.
struct ScriptRegistrations {
  std::size_t pending = 0;
  HRESULT failure = S_OK;

  void finish(HRESULT result) {
    if (FAILED(result)) failure = result;
    --pending;
  }
};

/// Hands the runtime a controller's completion handler, starting the creation.
using ControllerCreation = std::function<HRESULT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*)>;

/// How the web view is created: a private one with options that ask for private mode,
/// which a runtime without the options fails with "cannot apply the web view's private
/// browsing setting"; any other as the runtime's first version did.
Expected<ControllerCreation> controller_creation(const ComPtr<ICoreWebView2Environment>& environment, HWND parent,
                                                 const WebViewSettings& settings) {
  if (!settings.private_browsing) {
    return ControllerCreation(
        [environment, parent](auto* handler) { return environment->CreateCoreWebView2Controller(parent, handler); });
  }
  const auto cannot = [](const std::string& reason) {
    return fail("cannot apply the web view's private browsing setting: " + reason);
  };
  const auto environment10 = environment.query<ICoreWebView2Environment10>(kIID_Environment10);
  if (!environment10) return cannot("the WebView2 Runtime lacks ICoreWebView2Environment10");
  ComPtr<ICoreWebView2ControllerOptions> options;
  HRESULT result = environment10->CreateCoreWebView2ControllerOptions(options.put());
  if (SUCCEEDED(result) && !options) result = E_POINTER;
  if (SUCCEEDED(result)) result = options->put_IsInPrivateModeEnabled(TRUE);
  if (FAILED(result)) return cannot(system_message(static_cast<DWORD>(result)));
  return ControllerCreation([environment10, parent, options](auto* handler) {
    return environment10->CreateCoreWebView2ControllerWithOptions(parent, options.get(), handler);
  });
}

constexpr const char* kCannotCreateEnvironment = "cannot create the WebView2 environment";
constexpr const char* kCannotCreateWebView = "cannot create the web view";
constexpr const char* kCannotInstallScripts = "cannot install the page scripts";

/// The runtime's objects behind one web view.
struct RuntimeObjects {
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> web_view;
};

/// Creates the environment (user-data folder, browser arguments, the user's UI language)
/// and the web view inside `parent` (a private one when the setup's settings ask for
/// private browsing), waiting for each step at most `answer_limit`.
Expected<RuntimeObjects> open_runtime(const WebView2EntryPoint& runtime, HWND parent, const WebViewSetup& setup,
                                      std::chrono::milliseconds answer_limit) {
  auto options = make_environment_options({to_wide(setup.browser_arguments), user_ui_language()});
  const std::wstring data_folder = setup.data_folder ? setup.data_folder->wstring() : std::wstring();

  const auto environment =
      create_and_wait<ICoreWebView2Environment, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          kCannotCreateEnvironment,
          [&](auto* handler) {
            return runtime.create_environment(true, 0, data_folder.empty() ? nullptr : data_folder.c_str(),
                                              options.get(), handler);
          },
          answer_limit);
  if (!environment) return fail(environment.error());
  auto start_controller = controller_creation(*environment, parent, setup.settings);
  if (!start_controller) return fail(start_controller.error());
  const auto controller =
      create_and_wait<ICoreWebView2Controller, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
          kCannotCreateWebView, *start_controller, answer_limit);
  if (!controller) return fail(controller.error());

  ComPtr<ICoreWebView2> web_view;
  if (const HRESULT result = (*controller)->get_CoreWebView2(web_view.put()); FAILED(result) || !web_view) {
    return runtime_failure("cannot reach the web view", FAILED(result) ? result : E_POINTER);
  }
  return RuntimeObjects{.environment = *environment, .controller = *controller, .web_view = std::move(web_view)};
}

}  // namespace

Expected<std::unique_ptr<WebView>> WebView::create(const WebView2EntryPoint& runtime, HWND parent,
                                                   const context::WindowDefinition& definition, WebViewSetup setup,
                                                   PostToUi post, std::chrono::milliseconds answer_limit) {
  auto objects = open_runtime(runtime, parent, setup, answer_limit);
  if (!objects) return fail(objects.error());
  auto requests =
      std::make_shared<WebResourceRequests>(objects->environment, setup.protocols, definition.use_https_scheme, post);
  std::unique_ptr<WebView> host(new WebView(parent, std::move(objects->controller), std::move(objects->web_view),
                                            std::move(requests), setup.on_message));
  host->m_events =
      std::make_unique<shell::WebView>(static_cast<WebViewEngine&>(*host), setup.start_url, page_language());
  host->m_offline = std::make_unique<OfflineNavigation>(*host->m_events, post);
  host->m_restart = {.runtime = runtime, .setup = std::move(setup), .post = std::move(post), .answer_limit = answer_limit};
  if (auto started = host->start(host->m_restart.setup.start_url); !started) return fail(started.error());
  return host;
}

WebView::WebView(HWND parent, ComPtr<ICoreWebView2Controller> controller, ComPtr<ICoreWebView2> web_view,
                 std::shared_ptr<WebResourceRequests> requests, MessageHandler on_message)
    : m_parent(parent),
      m_controller(std::move(controller)),
      m_web_view(std::move(web_view)),
      m_requests(std::move(requests)),
      m_on_message(std::move(on_message)) {}

WebView::~WebView() {
  stop_timer();
  stop_process_timer();
  close_runtime();
}

void WebView::close_runtime() noexcept {
  // Closing may end the runtime's processes, whose report must not reach this object.
  if (m_process_failed_token) m_web_view->remove_ProcessFailed(*std::exchange(m_process_failed_token, std::nullopt));
  if (m_controller) m_controller->Close();
}

void WebView::resize(RECT bounds) noexcept { m_controller->put_Bounds(bounds); }

void WebView::focus() noexcept { m_controller->MoveFocus(kMoveFocusReasonProgrammatic); }

Expected<void> WebView::evaluate_script(std::string_view script) {
  if (const HRESULT result = execute(to_wide(script).c_str()); FAILED(result)) {
    return runtime_failure("cannot evaluate the script", result);
  }
  return {};
}

HRESULT WebView::execute(const wchar_t* script) {
  auto ignore_result = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) { return S_OK; });
  return m_web_view->ExecuteScript(script, ignore_result.get());
}

Expected<void> WebView::start(const std::string& url) {
  const auto& setup = m_restart.setup;
  if (auto configured = configure(setup.settings); !configured) return fail(configured.error());
  if (auto handled = install_handlers(); !handled) return fail(handled.error());
  if (auto scripted = install_scripts(setup.init_scripts, m_restart.answer_limit); !scripted) {
    return fail(scripted.error());
  }
  RECT bounds{};
  GetClientRect(m_parent, &bounds);
  resize(bounds);
  m_controller->put_IsVisible(TRUE);
  if (const HRESULT result = m_web_view->Navigate(to_wide(url).c_str()); FAILED(result)) {
    return runtime_failure("cannot load the start URL", result);
  }
  return {};
}

Expected<void> WebView::configure(const WebViewSettings& wanted) {
  ComPtr<ICoreWebView2Settings> settings;
  if (const HRESULT result = m_web_view->get_Settings(settings.put()); FAILED(result) || !settings) {
    return runtime_failure("cannot read the web view's settings", FAILED(result) ? result : E_POINTER);
  }
  return apply_web_view_settings(settings, m_controller, wanted,
                                 [](std::string_view line) { diagnostic_log().write_line(line); });
}

Expected<void> WebView::install_handlers() {
  for (const auto& [name, handler] : m_requests->protocols()) {
    const auto filter = to_wide(localhost_protocol_filter(name, m_requests->use_https_scheme()));
    if (const HRESULT result = add_request_filter(m_web_view, filter.c_str()); FAILED(result)) {
      return runtime_failure("cannot intercept the web view's requests", result);
    }
  }
  EventRegistrationToken token{};
  auto requested = make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        std::string shown;
        try {
          shown = web_view_url();
        } catch (...) {
          // Unknown: the request is answered as one from an opaque origin.
        }
        return m_requests->on_requested(args, shown);
      });
  if (const HRESULT result = m_web_view->add_WebResourceRequested(requested.get(), &token); FAILED(result)) {
    return runtime_failure("cannot intercept the web view's requests", result);
  }
  auto completed = make_callback<ICoreWebView2NavigationCompletedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        return m_offline->navigation_completed(args, web_view_url());
      });
  if (const HRESULT result = m_web_view->add_NavigationCompleted(completed.get(), &token); FAILED(result)) {
    return runtime_failure("cannot follow the web view's navigations", result);
  }
  auto received = make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_message(args); });
  if (const HRESULT result = m_web_view->add_WebMessageReceived(received.get(), &token); FAILED(result)) {
    return runtime_failure("cannot receive the web view's messages", result);
  }
  auto failed = make_callback<ICoreWebView2ProcessFailedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) { return on_process_failed(args); });
  if (const HRESULT result = m_web_view->add_ProcessFailed(failed.get(), &token); FAILED(result)) {
    return runtime_failure("cannot follow the web view's processes", result);
  }
  m_process_failed_token = token;
  return {};
}

Expected<void> WebView::install_scripts(const std::vector<InitScript>& init_scripts,
                                        std::chrono::milliseconds answer_limit) {
  // The shim comes first, so `ipc` exists before any host script runs.
  std::vector<std::string> scripts{bridge::ipc_shim_script(bridge::kWebView2NativePost)};
  for (const auto& script : init_scripts) {
    scripts.push_back(script.main_frame_only ? bridge::main_frame_only_script(script.source) : script.source);
  }
  // Each registration completes through the loop; the first navigation waits for all.
  const auto registrations = std::make_shared<ScriptRegistrations>();
  registrations->pending = scripts.size();
  for (const auto& script : scripts) {
    auto added = make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        [registrations](HRESULT result, LPCWSTR) {
          registrations->finish(result);
          return S_OK;
        });
    if (const HRESULT result = m_web_view->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), added.get());
        FAILED(result)) {
      registrations->finish(result);
    }
  }
  if (auto answered = wait_for_runtime(
          kCannotInstallScripts, [&] { return registrations->pending == 0; }, answer_limit);
      !answered) {
    return fail(answered.error());
  }
  if (FAILED(registrations->failure)) return runtime_failure(kCannotInstallScripts, registrations->failure);
  return {};
}

std::string WebView::web_view_url() const {
  // The client's own page comes from a string and stands at about:blank, whose origin is
  // opaque: its requests, and the answers it may read, are those of origin "null".
  const auto source = take_text([&](LPWSTR* out) { return m_web_view->get_Source(out); });
  return source ? to_utf8(source.get()) : std::string();
}

void WebView::navigate(const std::string& url) { m_web_view->Navigate(to_wide(url).c_str()); }

// The runtime has no reload past the cache of its own to call; it answers Shift+F5 and
// Ctrl+F5 itself, so no key asks for one here.
void WebView::reload(Reload) { m_web_view->Reload(); }

bool WebView::show_error_page(const std::string& html, const std::string&) {
  // A page from a string stands at about:blank; it names the failed address itself. The
  // runtime refuses one beyond its size limit.
  return SUCCEEDED(m_web_view->NavigateToString(to_wide(html).c_str()));
}

// The timer's identifier is this object's address: unique among the window's timers,
// and how the timer procedure finds the object again.
void WebView::start_timer(std::chrono::milliseconds delay) {
  SetTimer(m_parent, reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(delay.count()), &WebView::on_timer);
}

void WebView::stop_timer() { KillTimer(m_parent, reinterpret_cast<UINT_PTR>(this)); }

void CALLBACK WebView::on_timer(HWND, UINT, UINT_PTR self, DWORD) noexcept {
  auto& view = *reinterpret_cast<WebView*>(self);
  // A window timer repeats; each pause is planned anew.
  view.stop_timer();
  try {
    view.m_events->timer_elapsed();
  } catch (...) {
    // The next report of the runtime or the network plans again.
  }
}

HRESULT WebView::on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  try {
    receive_web_message(args, m_on_message, [this](const std::string& script) { execute(to_wide(script).c_str()); });
  } catch (...) {
    // One message that could not be handled is reported to the page's console; the
    // loop goes on.
    execute(kMessageFailedScript);
  }
  return S_OK;
}

HRESULT WebView::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  auto kind = ProcessFailedKind::unknown_process_exited;
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  try {
    m_events->process_failed(offline::process_failure(kind));
  } catch (...) {
    log_current_failure("bringing the page back failed");
  }
  return S_OK;
}

// The process timer's identifier is one past this object's address, which no other
// object's timer has (objects are aligned), and how its procedure finds the object.
void WebView::start_process_timer(std::chrono::milliseconds delay) {
  SetTimer(m_parent, reinterpret_cast<UINT_PTR>(this) + 1, static_cast<UINT>(delay.count()), &WebView::on_process_timer);
}

void WebView::stop_process_timer() { KillTimer(m_parent, reinterpret_cast<UINT_PTR>(this) + 1); }

void CALLBACK WebView::on_process_timer(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  auto& view = *reinterpret_cast<WebView*>(id - 1);
  view.stop_process_timer();
  try {
    view.m_events->process_timer_elapsed();
  } catch (...) {
    log_current_failure("bringing the page back failed");
  }
}

// The runtime decides by itself when a page hangs and reports it as failed
// (webview2_process_failure.hpp): the client reports no responsiveness, so it is never
// asked to offer a choice or to end the page's process.
void WebView::offer_wait_or_reload(std::string_view, std::string_view, std::string_view) {}

void WebView::withdraw_offer() {}

void WebView::end_web_process() {}

void WebView::restart_engine(const std::string& url) {
  if (auto restarted = restart(url); !restarted) {
    diagnostic_log().write_line("cannot make the web view anew: " + restarted.error());
    // Planned again, after a longer pause.
    m_events->process_failed(offline::ProcessFailure::engine_ended);
  }
}

Expected<void> WebView::restart(const std::string& url) {
  // The dead controller is closed first; its objects stay until new ones exist, so every
  // call on the web view meanwhile only fails.
  close_runtime();
  auto objects = open_runtime(m_restart.runtime, m_parent, m_restart.setup, m_restart.answer_limit);
  if (!objects) return fail(objects.error());
  m_controller = std::move(objects->controller);
  m_web_view = std::move(objects->web_view);
  m_requests = std::make_shared<WebResourceRequests>(objects->environment, m_restart.setup.protocols,
                                                     m_requests->use_https_scheme(), m_restart.post);
  return start(url);
}

}  // namespace quorix::shell::win32

/*
 * Embeds a WebView2 browser in a parent window and connects its page to the host program. Creation
 * goes step by step: environment, controller, settings, request and message handlers, page
 * scripts, and only then the first navigation. The runtime answers several steps through
 * callbacks, so the code pumps the thread's messages until each answer is in. Afterwards page
 * requests for registered protocols go to their handlers, whose replies return through the posted
 * UI work, and string messages go to the setup's callback. The host and its event handlers share
 * one state object, which late replies reach only through a weak pointer.
 */
#include "shell/win32/webview2_host.hpp"

#include <shlwapi.h>

#include <array>
#include <optional>

#include "bridge/ipc_shim.hpp"
#include "shell/frame_rule.hpp"
#include "shell/localhost_protocols.hpp"
#include "shell/win32/com_callback.hpp"
#include "shell/win32/environment_options.hpp"
#include "src/lib/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace webview2;
using quorix::win32::system_message;
using quorix::win32::to_utf8;
using quorix::win32::to_wide;

// The cast keeps the bits of the signed HRESULT, so an access-denied result is looked up as
// 0x80070005 and not as a negative number.
Failure runtime_failure(const char* what, HRESULT result) {
  return fail(std::string(what) + ": " + system_message(static_cast<DWORD>(result)));
}

/// Dispatches messages until `done` holds, as the runtime answers through the loop.
/// Returns false when the loop was told to quit meanwhile (the quit is passed on).
bool pump_until(const std::function<bool()>& done) {
  MSG message;
  // The condition is tested before each wait, so an answer that has already arrived never blocks
  // in GetMessageW. Messages for every window of this thread are dispatched here, so unrelated UI
  // code can run in the middle of a creation.
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // GetMessageW has already taken the quit message off the queue. Posting it again with the
      // same exit code lets the outer loop end too.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    // A GetMessageW error returns -1, which would pass as true in a plain test, and the message
    // would then hold nothing valid to dispatch.
    if (got < 0) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

/// Every byte of a request body.
std::string read_stream(IStream* stream) {
  std::string body;
  if (!stream) return body;
  std::array<char, 0x10000> buffer;
  ULONG read = 0;
  // A read may return less than the buffer holds, so only a count of zero or a failure ends the
  // loop. A body of 150000 bytes can arrive as 65536, 65536 and 18928 bytes, followed by a zero
  // read. After a failure the bytes gathered so far are returned.
  while (SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read)) && read > 0) {
    body.append(buffer.data(), read);
  }
  return body;
}

bridge::HeaderMap read_headers(ICoreWebView2WebResourceRequest* request) {
  bridge::HeaderMap headers;
  ComPtr<ICoreWebView2HttpRequestHeaders> source;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  // Without headers or an iterator the map stays empty, and the request is still served.
  if (FAILED(request->get_Headers(source.put())) || FAILED(source->GetIterator(iterator.put()))) return headers;
  BOOL has_current = FALSE;
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR raw_name = nullptr;
    LPWSTR raw_value = nullptr;
    const HRESULT got = iterator->GetCurrentHeader(&raw_name, &raw_value);
    // Both strings are taken into owners before the result is checked, so they are freed on every
    // path. A header without a value is kept with an empty one, while one without a name is
    // skipped.
    const CoTaskMemText name(raw_name);
    const CoTaskMemText value(raw_value);
    if (SUCCEEDED(got) && name) headers.append(to_utf8(name.get()), value ? to_utf8(value.get()) : std::string());
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next)) || !has_next) break;
  }
  return headers;
}

/// The outcome of one asynchronous creation. Shared with the runtime's completion
/// handler, which may still run after the creation was given up.
template <class Interface>
struct Completion {
  // Empty until the handler has run, which is how the waiting loop tells a pending creation from a
  // failed one.
  std::optional<HRESULT> result;
  ComPtr<Interface> value;

  // The created interface is only lent for the duration of the callback. The added reference is
  // the one that adopt takes over, so the object outlives the call.
  HRESULT complete(HRESULT outcome, Interface* created) {
    result = outcome;
    if (created) {
      created->AddRef();
      value = ComPtr<Interface>::adopt(created);
    }
    return S_OK;
  }
};

/// Counts the script registrations still waiting for their completion.
struct ScriptRegistrations {
  std::size_t pending = 0;
  HRESULT failure = S_OK;

  // Called once for each script, either by its completion handler or directly when the
  // registration call fails. With several failures the last one is kept.
  void finish(HRESULT result) {
    if (FAILED(result)) failure = result;
    --pending;
  }
};

}  // namespace

// State that the host owns and pending replies watch through weak pointers. Once the host is gone
// a reply can no longer lock it and is dropped.
struct WebView2Host::Shared {
  ComPtr<ICoreWebView2Environment> environment;
  WebViewSetup setup;
  PostToUi post;
  bool use_https_scheme = false;
};

Expected<std::unique_ptr<WebView2Host>> WebView2Host::create(const WebView2EntryPoint& runtime, HWND parent,
                                                             const context::WindowDefinition& definition,
                                                             WebViewSetup setup, PostToUi post) {
  auto options = make_environment_options({to_wide(setup.browser_arguments), user_ui_language()});
  // Named so that the text outlives the call below, which receives a pointer into it. When no
  // folder is set, a null pointer is passed instead.
  const std::wstring data_folder = setup.data_folder ? setup.data_folder->wstring() : std::wstring();

  const auto environment = std::make_shared<Completion<ICoreWebView2Environment>>();
  auto environment_done = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      kIID_EnvironmentCompletedHandler, [environment](HRESULT result, ICoreWebView2Environment* created) {
        return environment->complete(result, created);
      });
  const HRESULT started = runtime.create_environment(true, 0, data_folder.empty() ? nullptr : data_folder.c_str(),
                                                     options.get(), environment_done.get());
  // Success here means only that the creation has begun. Its outcome comes through the handler, so
  // it is checked again after the wait.
  if (FAILED(started)) return runtime_failure("cannot create the WebView2 environment", started);
  if (!pump_until([&] { return environment->result.has_value(); })) return fail("the run loop ended");
  if (FAILED(*environment->result) || !environment->value) {
    return runtime_failure("cannot create the WebView2 environment", *environment->result);
  }

  const auto controller = std::make_shared<Completion<ICoreWebView2Controller>>();
  auto controller_done = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      kIID_ControllerCompletedHandler,
      [controller](HRESULT result, ICoreWebView2Controller* created) { return controller->complete(result, created); });
  if (const HRESULT result = environment->value->CreateCoreWebView2Controller(parent, controller_done.get());
      FAILED(result)) {
    return runtime_failure("cannot create the web view", result);
  }
  if (!pump_until([&] { return controller->result.has_value(); })) return fail("the run loop ended");
  if (FAILED(*controller->result) || !controller->value) {
    return runtime_failure("cannot create the web view", *controller->result);
  }

  ComPtr<ICoreWebView2> web_view;
  if (const HRESULT result = controller->value->get_CoreWebView2(web_view.put()); FAILED(result)) {
    return runtime_failure("cannot reach the web view", result);
  }
  // The setup is moved away here, so its browser arguments and data folder had to be read earlier.
  // From now on it is reached through the shared state.
  auto shared = std::make_shared<Shared>(
      Shared{environment->value, std::move(setup), std::move(post), definition.use_https_scheme});
  // From here on an early return destroys the host, whose destructor closes the controller.
  std::unique_ptr<WebView2Host> host(new WebView2Host(std::move(shared), controller->value, std::move(web_view)));
  if (auto configured = host->configure(definition); !configured) return fail(configured.error());
  if (auto handled = host->install_handlers(); !handled) return fail(handled.error());
  if (auto scripted = host->install_scripts(); !scripted) return fail(scripted.error());

  RECT bounds{};
  GetClientRect(parent, &bounds);
  host->resize(bounds);
  host->m_controller->put_IsVisible(TRUE);
  const std::wstring start_url = to_wide(host->m_shared->setup.start_url);
  // Navigation comes last because document-created scripts apply only to documents loaded after
  // their registration, and the first page may at once request a registered protocol or post a
  // message.
  if (const HRESULT result = host->m_web_view->Navigate(start_url.c_str()); FAILED(result)) {
    return runtime_failure("cannot load the start URL", result);
  }
  return host;
}

WebView2Host::WebView2Host(std::shared_ptr<Shared> shared, ComPtr<ICoreWebView2Controller> controller,
                           ComPtr<ICoreWebView2> web_view)
    : m_shared(std::move(shared)), m_controller(std::move(controller)), m_web_view(std::move(web_view)) {}

// Closes the web view while the object that its event handlers hold by plain pointer still exists.
WebView2Host::~WebView2Host() {
  if (m_controller) m_controller->Close();
}

void WebView2Host::resize(RECT bounds) noexcept { m_controller->put_Bounds(bounds); }

void WebView2Host::focus() noexcept { m_controller->MoveFocus(0); }

// Returns as soon as the runtime accepts the script, without waiting for it to run. An error
// therefore means that the script could not be handed over; what the script itself returns or
// throws is discarded.
Expected<void> WebView2Host::evaluate_script(std::string_view script) {
  auto ignore_result = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(kIID_ExecuteScriptCompletedHandler,
                                                                                 [](HRESULT, LPCWSTR) { return S_OK; });
  const HRESULT result = m_web_view->ExecuteScript(to_wide(script).c_str(), ignore_result.get());
  if (FAILED(result)) return runtime_failure("cannot evaluate the script", result);
  return {};
}

// Runs before the first navigation because settings such as script enabling take effect with the
// next page load. Only failing to obtain the settings object is an error; the single setters are
// not checked.
Expected<void> WebView2Host::configure(const context::WindowDefinition& definition) {
  ComPtr<ICoreWebView2Settings> settings;
  if (const HRESULT result = m_web_view->get_Settings(settings.put()); FAILED(result)) {
    return runtime_failure("cannot read the web view's settings", result);
  }
  settings->put_IsScriptEnabled(definition.javascript_disabled ? FALSE : TRUE);
  settings->put_IsWebMessageEnabled(TRUE);
  settings->put_AreDevToolsEnabled(definition.devtools.value_or(false) ? TRUE : FALSE);
  settings->put_IsZoomControlEnabled(definition.zoom_hotkeys_enabled ? TRUE : FALSE);
  // Newer settings live on extended interfaces that an older runtime may not offer. If the query
  // yields nothing, the setting is skipped and creation goes on.
  if (definition.user_agent) {
    if (auto settings2 = settings.query<ICoreWebView2Settings2>(kIID_Settings2)) {
      settings2->put_UserAgent(to_wide(*definition.user_agent).c_str());
    }
  }
  if (auto settings4 = settings.query<ICoreWebView2Settings4>(kIID_Settings4)) {
    settings4->put_IsGeneralAutofillEnabled(definition.general_autofill_enabled ? TRUE : FALSE);
  }
  // Dropped files are the host's: the web view itself never opens or navigates to one.
  if (auto controller4 = m_controller.query<ICoreWebView2Controller4>(kIID_Controller4)) {
    // The flag is inverted: with drag_drop_enabled set, the web view refuses drops from outside,
    // and without it the web view accepts them.
    controller4->put_AllowExternalDrop(definition.drag_drop_enabled ? FALSE : TRUE);
  }
  return {};
}

Expected<void> WebView2Host::install_handlers() {
  for (const auto& [name, handler] : m_shared->setup.protocols) {
    // The runtime raises the request event only for addresses that match a filter, so each
    // registered protocol needs its own.
    const auto filter = to_wide(localhost_protocol_filter(name, m_shared->use_https_scheme));
    if (const HRESULT result = m_web_view->AddWebResourceRequestedFilter(filter.c_str(), kWebResourceContextAll);
        FAILED(result)) {
      return runtime_failure("cannot intercept the web view's requests", result);
    }
  }
  // Neither handler is removed through a token, so one variable serves both registrations and its
  // value is not kept.
  EventRegistrationToken token{};
  auto requested = make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
      kIID_WebResourceRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return on_resource_requested(args); });
  if (const HRESULT result = m_web_view->add_WebResourceRequested(requested.get(), &token); FAILED(result)) {
    return runtime_failure("cannot intercept the web view's requests", result);
  }
  auto received = make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
      kIID_WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_message(args); });
  if (const HRESULT result = m_web_view->add_WebMessageReceived(received.get(), &token); FAILED(result)) {
    return runtime_failure("cannot receive the web view's messages", result);
  }
  return {};
}

Expected<void> WebView2Host::install_scripts() {
  // The shim comes first, so `ipc` exists before any host script runs.
  std::vector<std::string> scripts{bridge::ipc_shim_script(bridge::kWebView2NativePost)};
  for (const auto& script : m_shared->setup.init_scripts) {
    scripts.push_back(script.main_frame_only ? main_frame_only_script(script.source) : script.source);
  }
  // Each registration completes through the loop; the first navigation waits for all.
  const auto registrations = std::make_shared<ScriptRegistrations>();
  // Set to the full count before the first registration, so the count cannot reach zero while
  // scripts are still being added. Two init scripts and the shim make 3.
  registrations->pending = scripts.size();
  for (const auto& script : scripts) {
    auto added = make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        kIID_AddScriptCompletedHandler, [registrations](HRESULT result, LPCWSTR) {
          registrations->finish(result);
          return S_OK;
        });
    if (const HRESULT result = m_web_view->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), added.get());
        FAILED(result)) {
      // A registration that fails at once is counted off here, otherwise the wait below would not
      // end. The loop still goes on to the remaining scripts, and the failure is reported after
      // the wait.
      registrations->finish(result);
    }
  }
  if (!pump_until([&] { return registrations->pending == 0; })) return fail("the run loop ended");
  if (FAILED(registrations->failure)) return runtime_failure("cannot install the page scripts", registrations->failure);
  return {};
}

// Returning S_OK without setting a response lets the runtime carry on with the request as usual,
// which is what the early exits rely on.
HRESULT WebView2Host::on_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put()))) return S_OK;
  const auto uri = take_text([&](LPWSTR* out) { return request->get_Uri(out); });
  if (!uri) return S_OK;
  bridge::HttpRequest http;
  http.url = to_utf8(uri.get());
  const auto protocol = localhost_protocol_name(http.url, m_shared->use_https_scheme);
  // An address that yields no protocol name and a name without a handler both end up as the end
  // iterator, so one test covers both.
  const auto handler = protocol ? m_shared->setup.protocols.find(*protocol) : m_shared->setup.protocols.end();
  if (handler == m_shared->setup.protocols.end()) return S_OK;  // not ours: the network answers it

  const auto method = take_text([&](LPWSTR* out) { return request->get_Method(out); });
  http.method = method ? to_utf8(method.get()) : std::string("GET");
  http.headers = read_headers(request.get());
  ComPtr<IStream> content;
  // A request without a body may give a null stream, which read_stream turns into an empty string.
  if (SUCCEEDED(request->get_Content(content.put()))) http.body = read_stream(content.get());

  // The reply may come from any thread, later: the request stays open through a
  // deferral, and the response is made and handed over on the UI thread.
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put()))) return S_OK;
  // The arguments are lent only for this call, but the reply needs them later, so a reference of
  // our own is taken and then held by the callback.
  args->AddRef();
  const auto held_args = ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::adopt(args);
  std::weak_ptr<Shared> weak = m_shared;
  const PostToUi post = m_shared->post;
  // Whichever thread the handler answers on, the callback only posts. Until it is called the
  // deferral stays open and the page keeps waiting for its request.
  handler->second(std::move(http), [weak, post, held_args, deferral](bridge::HttpResponse response) {
    post([weak, held_args, deferral, response = std::move(response)] {
      const auto shared = weak.lock();
      if (!shared) return;  // the web view is gone; so is its request
      ComPtr<IStream> body;
      if (!response.body.empty()) {
        // SHCreateMemStream copies the bytes and returns a stream that already carries a
        // reference, hence the adopt. An empty body leaves the stream null.
        body = ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(response.body.data()),
                                                        static_cast<UINT>(response.body.size())));
      }
      ComPtr<ICoreWebView2WebResourceResponse> reply;
      const HRESULT made = shared->environment->CreateWebResourceResponse(
          body.get(), response.status, to_wide(reason_phrase(response.status)).c_str(),
          to_wide(header_block(response.headers)).c_str(), reply.put());
      if (SUCCEEDED(made)) held_args->put_Response(reply.get());
      // Completed even when the response could not be made, since the request would otherwise stay
      // pending.
      deferral->Complete();
    });
  });
  return S_OK;
}

// Passes the text on together with the address of the document that sent it, so the callback can
// tell senders apart. If either string or the callback is missing, the message is dropped.
HRESULT WebView2Host::on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  // The page posts strings only; anything else is not a call and is dropped here.
  const auto message = take_text([&](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
  const auto source = take_text([&](LPWSTR* out) { return args->get_Source(out); });
  if (!message || !source || !m_shared->setup.on_message) return S_OK;
  m_shared->setup.on_message(to_utf8(message.get()), to_utf8(source.get()));
  return S_OK;
}

}  // namespace quorix::shell::win32

/*
 * Passes the client's web view calls to the runtime and turns the relay's events into calls on the
 * client's handlers. Most calls check the thread and their pointers, then record themselves and
 * return the result, through which a test can inject a failure. The two script calls finish later,
 * through a completion callback. In the other direction, raise picks a method by the event's type,
 * which wraps the JSON in an args object and invokes a copy of the matching handler list. Two
 * pieces of state link the directions: the settings decide whether messages are delivered, and a
 * completed navigation moves the address that get_Source returns.
 */
#include "tests/windows/standin/web_view.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/win32_text.hpp"
#include "tests/windows/standin/web_resource.hpp"

namespace quorix::standin {
namespace {

using quorix::win32::to_utf8;
using quorix::win32::to_wide;
using shell::win32::hand_out_text;

/// The largest text NavigateToString takes: Microsoft documents 2 MB (2 * 1024 * 1024
/// bytes). Counted as the parameter's own bytes, two per UTF-16 unit; the documentation
/// names no result for a larger one, and E_INVALIDARG is what a refused argument gets.
constexpr std::size_t kMaxPageFromStringBytes = 2 * 1024 * 1024;

/// A message the page posted with window.chrome.webview.postMessage. Both forms are handed
/// out whole, as the runtime does; a string that holds U+0000 is then seen cut by a caller
/// that reads its LPWSTR up to the first one, and whole in its JSON form, which escapes it.
class WebMessageReceivedEventArgs final : public RuntimeObject<wv::ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // The event must carry the string key even when the page posted something else; a value that is
  // not a string leaves m_string unset. An empty posted string still sets it, so
  // TryGetWebMessageAsString succeeds with empty text.
  explicit WebMessageReceivedEventArgs(const Json& event)
      : RuntimeObject("ICoreWebView2WebMessageReceivedEventArgs"),
        m_source(to_wide(event.at("source").get<std::string>())),
        m_json(to_wide(event.at("json").get<std::string>())) {
    if (event.at("string").is_string()) m_string = to_wide(event.at("string").get<std::string>());
  }

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    expect_ui_thread("get_Source");
    return hand_out_text(m_source, source);
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    expect_ui_thread("get_WebMessageAsJson");
    return hand_out_text(m_json, json);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override {
    expect_ui_thread("TryGetWebMessageAsString");
    if (!message) return E_POINTER;
    *message = nullptr;
    // The runtime's answer for a posted value that is not a string.
    if (!m_string) return E_INVALIDARG;
    return hand_out_text(*m_string, message);
  }

 private:
  std::wstring m_source;
  std::wstring m_json;
  std::optional<std::wstring> m_string;
};

/// How a navigation of the top document ended.
class NavigationCompletedEventArgs final : public RuntimeObject<wv::ICoreWebView2NavigationCompletedEventArgs> {
 public:
  // The relay's number is cast straight to the enum, so the relay must use the interface's own
  // numbering for webErrorStatus.
  explicit NavigationCompletedEventArgs(const Json& event)
      : RuntimeObject("ICoreWebView2NavigationCompletedEventArgs"),
        m_success(event.at("isSuccess").get<bool>()),
        m_status(static_cast<wv::WebErrorStatus>(event.at("webErrorStatus").get<int>())) {}

  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    expect_ui_thread("get_IsSuccess");
    if (!success) return E_POINTER;
    *success = m_success ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(wv::WebErrorStatus* status) override {
    expect_ui_thread("get_WebErrorStatus");
    if (!status) return E_POINTER;
    *status = m_status;
    return S_OK;
  }

 private:
  bool m_success;
  wv::WebErrorStatus m_status;
};

/// Which of the runtime's processes failed.
class ProcessFailedEventArgs final : public RuntimeObject<wv::ICoreWebView2ProcessFailedEventArgs> {
 public:
  // As with the navigation status, the kind is the enum's own number.
  explicit ProcessFailedEventArgs(const Json& event)
      : RuntimeObject("ICoreWebView2ProcessFailedEventArgs"),
        m_kind(static_cast<wv::ProcessFailedKind>(event.at("kind").get<int>())) {}

  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(wv::ProcessFailedKind* kind) override {
    expect_ui_thread("get_ProcessFailedKind");
    if (!kind) return E_POINTER;
    *kind = m_kind;
    return S_OK;
  }

 private:
  wv::ProcessFailedKind m_kind;
};

}  // namespace

// One settings object serves the web view for its whole life. get_Settings hands out this same
// object, so a change made through any pointer to it is what raise_message sees.
WebView::WebView() : RuntimeObject("ICoreWebView2"), m_settings(make_object<Settings>()) {}

HRESULT WebView::QueryInterface(REFIID iid, void** out) {
  // Only the query for the newest interface is recorded, as it is the one a test may make fail.
  // Queries for other interfaces go straight to the base class.
  if (IsEqualIID(iid, wv::kIID_CoreWebView2_22)) {
    expect_ui_thread("QueryInterface");
    if (const HRESULT injected = Runtime::get().record("ICoreWebView2::QueryInterface(ICoreWebView2_22)", Json::object());
        FAILED(injected)) {
      // COM requires a failed query to leave the output null.
      if (out) *out = nullptr;
      return injected;
    }
  }
  return RuntimeObject::QueryInterface(iid, out);
}

HRESULT WebView::get_Settings(wv::ICoreWebView2Settings** settings) {
  expect_ui_thread("get_Settings");
  if (!settings) return E_POINTER;
  *settings = ComPtr<Settings>(m_settings).detach();
  return S_OK;
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  expect_ui_thread("Navigate");
  if (!uri) return E_INVALIDARG;
  // Only the request to navigate goes out here. m_source keeps the old address until the
  // navigationCompleted event arrives, so get_Source does not change on return.
  return Runtime::get().record("ICoreWebView2::Navigate", {{"uri", to_utf8(uri)}});
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  expect_ui_thread("get_Source");
  return hand_out_text(m_source, uri);
}

HRESULT WebView::NavigateToString(LPCWSTR html) {
  expect_ui_thread("NavigateToString");
  if (!html) return E_INVALIDARG;
  // The length stops at the terminator, which is not counted. At two bytes per unit, 1,048,576
  // units make exactly 2,097,152 bytes and pass; one unit more makes 2,097,154 and is refused. The
  // refusal carries the size instead of the text.
  if (const auto bytes = std::wstring_view(html).size() * sizeof(wchar_t); bytes > kMaxPageFromStringBytes) {
    return Runtime::get().refuse("ICoreWebView2::NavigateToString", {{"bytes", bytes}}, E_INVALIDARG);
  }
  return Runtime::get().record("ICoreWebView2::NavigateToString", {{"html", to_utf8(html)}});
}

HRESULT WebView::Reload() {
  expect_ui_thread("Reload");
  return Runtime::get().record("ICoreWebView2::Reload", Json::object());
}

HRESULT WebView::add_NavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* handler,
                                         EventRegistrationToken* token) {
  expect_ui_thread("add_NavigationCompleted");
  return add_handler("ICoreWebView2::add_NavigationCompleted", handler, token, m_navigation_handlers);
}

// Does not go through add_handler because these handlers can be removed, so each is stored
// together with its token.
HRESULT WebView::add_ProcessFailed(wv::ICoreWebView2ProcessFailedEventHandler* handler,
                                   EventRegistrationToken* token) {
  expect_ui_thread("add_ProcessFailed");
  if (!handler || !token) return E_POINTER;
  // An injected failure returns before anything changes: the handler is not kept, the token is not
  // written and no number is used up.
  if (const HRESULT injected = Runtime::get().record("ICoreWebView2::add_ProcessFailed", Json::object());
      FAILED(injected)) {
    return injected;
  }
  // The counter is shared with the other events and starts at 1. If a navigation handler took 1,
  // the first handler here gets 2, so no two registrations have the same token and none has 0.
  token->value = m_next_token++;
  m_failure_handlers.emplace_back(token->value, hold(handler));
  return S_OK;
}

HRESULT WebView::remove_ProcessFailed(EventRegistrationToken token) {
  expect_ui_thread("remove_ProcessFailed");
  const HRESULT result = Runtime::get().record("ICoreWebView2::remove_ProcessFailed", {{"token", token.value}});
  // A token that matches no entry removes nothing, and the caller still gets the result of the
  // recording.
  std::erase_if(m_failure_handlers, [&](const auto& entry) { return entry.first == token.value; });
  return result;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, wv::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  expect_ui_thread("AddScriptToExecuteOnDocumentCreated");
  if (!script) return E_INVALIDARG;
  // The callback owns a reference to the handler, so the client may release its own before the
  // script is registered. A null handler is accepted, and the outcome is then dropped.
  return Runtime::get().begin("ICoreWebView2::AddScriptToExecuteOnDocumentCreated", {{"script", to_utf8(script)}},
                              [handler = hold(handler)](HRESULT result, const Json& id) {
                                if (!handler) return;
                                const std::wstring text = id.is_string() ? to_wide(id.get<std::string>()) : L"";
                                // The text is a local, so the pointer is valid only during Invoke
                                // and a handler must copy what it wants to keep. On failure it
                                // gets a null pointer instead of an id.
                                handler->Invoke(result, SUCCEEDED(result) ? text.c_str() : nullptr);
                              });
}

HRESULT WebView::ExecuteScript(LPCWSTR script, wv::ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  expect_ui_thread("ExecuteScript");
  if (!script) return E_INVALIDARG;
  return Runtime::get().begin("ICoreWebView2::ExecuteScript", {{"script", to_utf8(script)}},
                              [handler = hold(handler)](HRESULT result, const Json& json) {
                                if (!handler) return;
                                // The handler expects JSON text, so a result that did not arrive
                                // as a string becomes the text null. A successful call thus always
                                // passes a readable string, and a null pointer goes only with a
                                // failure.
                                const std::wstring text = json.is_string() ? to_wide(json.get<std::string>()) : L"null";
                                handler->Invoke(result, SUCCEEDED(result) ? text.c_str() : nullptr);
                              });
}

HRESULT WebView::add_WebMessageReceived(wv::ICoreWebView2WebMessageReceivedEventHandler* handler,
                                        EventRegistrationToken* token) {
  expect_ui_thread("add_WebMessageReceived");
  return add_handler("ICoreWebView2::add_WebMessageReceived", handler, token, m_message_handlers);
}

HRESULT WebView::add_WebResourceRequested(wv::ICoreWebView2WebResourceRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
  expect_ui_thread("add_WebResourceRequested");
  return add_handler("ICoreWebView2::add_WebResourceRequested", handler, token, m_request_handlers);
}

// The template is defined here and not in the header because its callers are all in this source
// file. It serves the events whose handlers are stored without a token.
template <class Handler>
HRESULT WebView::add_handler(const char* method, Handler* handler, EventRegistrationToken* token,
                             std::vector<ComPtr<Handler>>& handlers) {
  if (!handler || !token) return E_POINTER;
  // Recording comes first, so an injected failure leaves the list and the token untouched.
  if (const HRESULT injected = Runtime::get().record(method, Json::object()); FAILED(injected)) return injected;
  handlers.push_back(hold(handler));
  token->value = m_next_token++;
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, int resource_context) {
  expect_ui_thread("AddWebResourceRequestedFilter");
  if (!uri) return E_INVALIDARG;
  return Runtime::get().record("ICoreWebView2::AddWebResourceRequestedFilter",
                               {{"uri", to_utf8(uri)}, {"context", resource_context}});
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int resource_context,
                                                                     UINT32 source_kinds) {
  expect_ui_thread("AddWebResourceRequestedFilterWithRequestSourceKinds");
  if (!uri) return E_INVALIDARG;
  // Recorded under the newer interface's name, so a test can tell this filter call from the older
  // one and fail it separately.
  return Runtime::get().record("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds",
                               {{"uri", to_utf8(uri)}, {"context", resource_context}, {"sourceKinds", source_kinds}});
}

// Every event needs a type. One that matches no branch is reported as a fault with its full JSON,
// so a new kind of relay event has to be added here before it can reach the client.
void WebView::raise(const Json& event) {
  if (event.at("type") == "request") {
    raise_request(event);
  } else if (event.at("type") == "webMessage") {
    raise_message(event);
  } else if (event.at("type") == "navigationCompleted") {
    raise_navigation(event);
  } else if (event.at("type") == "processFailed") {
    raise_process_failed(event);
  } else {
    Runtime::get().fault("an event the web view does not know: " + event.dump());
  }
}

void WebView::raise_request(const Json& event) {
  auto args = make_object<WebResourceRequestedEventArgs>(event);
  // A handler may add handlers; those hear the next event.
  const auto handlers = m_request_handlers;
  // The handlers share one args object, so a response set by a later handler replaces that of an
  // earlier one.
  for (const auto& handler : handlers) handler->Invoke(this, args.get());
  // Must follow the loop, and runs even when there are no handlers: the request is then passed on
  // to the network at once. Without this call the request would never be answered.
  args->handlers_returned();
}

void WebView::raise_message(const Json& event) {
  // The setting is read for each event. A message that arrives while it is off is dropped, not
  // kept for later.
  if (!m_settings->web_messages_enabled()) return;
  auto args = make_object<WebMessageReceivedEventArgs>(event);
  // A copy, because a handler that registers another one could make the vector reallocate in the
  // middle of the loop.
  const auto handlers = m_message_handlers;
  for (const auto& handler : handlers) handler->Invoke(this, args.get());
}

void WebView::raise_navigation(const Json& event) {
  // The runtime's error page stands at the address that failed, so the source moves on
  // failure too.
  m_source = to_wide(event.at("source").get<std::string>());
  // The source has already moved by now, so a handler that calls get_Source gets the address of
  // the navigation it is being told about.
  auto args = make_object<NavigationCompletedEventArgs>(event);
  const auto handlers = m_navigation_handlers;
  for (const auto& handler : handlers) handler->Invoke(this, args.get());
}

void WebView::raise_process_failed(const Json& event) {
  auto args = make_object<ProcessFailedEventArgs>(event);
  // The copy matters most here, since a handler may call remove_ProcessFailed, and erasing from
  // the list being walked would invalidate the loop. The copy also holds references, so a handler
  // removed during the loop stays alive and still hears this event.
  const auto handlers = m_failure_handlers;
  for (const auto& [token, handler] : handlers) handler->Invoke(this, args.get());
}

}  // namespace quorix::standin

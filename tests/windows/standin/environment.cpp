/*
 * Gives the client its controllers, controller options and web resource responses. Both ways of
 * creating a controller meet in open_page, which asks the relay to open the page and builds the
 * Controller only when a successful answer comes back on the UI thread. The options and response
 * calls finish at once: they are recorded first, and an injected failure is returned instead of an
 * object. The private mode set on a ControllerOptions matters only when it is passed on to
 * open_page.
 */
#include "tests/windows/standin/environment.hpp"

#include "base/win32_text.hpp"
#include "tests/windows/standin/controller.hpp"
#include "tests/windows/standin/web_resource.hpp"

namespace quorix::standin {
namespace {

using quorix::win32::to_utf8;

/// The title of the top-level window that holds `window`, as the user sees it.
std::string top_level_title(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  // One extra element makes room for the terminating null, and the resize then keeps only what was
  // copied: a six-letter title gets a buffer of 7, GetWindowTextW returns 6, and the string ends
  // up 6 long.
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(root)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(root, title.data(), static_cast<int>(title.size()))));
  return to_utf8(title);
}

}  // namespace

Environment::Environment() : RuntimeObject("ICoreWebView2Environment") {}

ControllerOptions::ControllerOptions() : RuntimeObject("ICoreWebView2ControllerOptions") {}

HRESULT ControllerOptions::put_IsInPrivateModeEnabled(BOOL enabled) {
  expect_ui_thread("put_IsInPrivateModeEnabled");
  const HRESULT result = Runtime::get().record("ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled",
                                               {{"value", enabled != FALSE}});
  // An injected failure leaves the mode as it was, so the client's setting takes effect only if
  // the call reported success.
  if (SUCCEEDED(result)) m_private_mode = enabled != FALSE;
  return result;
}

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  expect_ui_thread("CreateCoreWebView2Controller");
  // The method string is also the key by which a test's injections are found, so it must match the
  // name the test uses.
  return open_page("ICoreWebView2Environment::CreateCoreWebView2Controller", parent, false, handler);
}

HRESULT Environment::CreateCoreWebView2ControllerOptions(wv::ICoreWebView2ControllerOptions** options) {
  expect_ui_thread("CreateCoreWebView2ControllerOptions");
  if (!options) return E_POINTER;
  *options = nullptr;
  if (const HRESULT injected =
          Runtime::get().record("ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions", Json::object());
      FAILED(injected)) {
    return injected;
  }
  *options = make_object<ControllerOptions>().detach();
  return S_OK;
}

HRESULT Environment::CreateCoreWebView2ControllerWithOptions(
    HWND parent, wv::ICoreWebView2ControllerOptions* options,
    wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  expect_ui_thread("CreateCoreWebView2ControllerWithOptions");
  // Turned away before the cast reads the object, and before anything is recorded, so the relay
  // sees no such call.
  if (!options) return E_INVALIDARG;
  // Only the runtime's own options object is taken, as the real runtime does.
  const bool private_mode = static_cast<ControllerOptions*>(options)->private_mode();
  return open_page("ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions", parent, private_mode,
                   handler);
}

HRESULT Environment::open_page(const char* method, HWND parent, bool private_mode,
                               wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Bad arguments fail the call itself: nothing is recorded and the handler is not invoked.
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  // The completion runs after this call has returned, so the lambda needs its own reference to the
  // handler.
  auto held = hold(handler);
  return Runtime::get().begin(method, {{"windowTitle", top_level_title(parent)}, {"privateMode", private_mode}},
                              [held, parent](HRESULT result, const Json&) {
                                if (FAILED(result)) {
                                  held->Invoke(result, nullptr);
                                  return;
                                }
                                // The constructor installs the event sink before the client sees
                                // the controller. The local reference goes when the lambda
                                // returns, so a client that keeps the controller must take its own
                                // inside Invoke.
                                const auto controller = make_object<Controller>(parent);
                                held->Invoke(S_OK, controller.get());
                              });
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason, LPCWSTR headers,
                                               wv::ICoreWebView2WebResourceResponse** response) {
  expect_ui_thread("CreateWebResourceResponse");
  if (!response) return E_POINTER;
  *response = nullptr;
  // A null string counts as empty, since a std::wstring cannot be built from a null pointer.
  const std::wstring reason_text = reason ? reason : L"";
  const std::wstring header_text = headers ? headers : L"";
  // The record carries status, reason and headers but not the content stream, which goes only into
  // the response object.
  if (const HRESULT injected = Runtime::get().record(
          "ICoreWebView2Environment::CreateWebResourceResponse",
          {{"status", status_code}, {"reason", to_utf8(reason_text)}, {"headers", to_utf8(header_text)}});
      FAILED(injected)) {
    return injected;
  }
  *response = make_object<WebResourceResponse>(hold(content), status_code, reason_text, header_text).detach();
  return S_OK;
}

}  // namespace quorix::standin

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
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(root)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(root, title.data(), static_cast<int>(title.size()))));
  return to_utf8(title);
}

}  // namespace

Environment::Environment() : RuntimeObject("ICoreWebView2Environment") {}

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  expect_ui_thread("CreateCoreWebView2Controller");
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  auto held = hold(handler);
  return Runtime::get().begin("ICoreWebView2Environment::CreateCoreWebView2Controller",
                              {{"windowTitle", top_level_title(parent)}}, [held, parent](HRESULT result, const Json&) {
                                if (FAILED(result)) {
                                  held->Invoke(result, nullptr);
                                  return;
                                }
                                const auto controller = make_object<Controller>(parent);
                                held->Invoke(S_OK, controller.get());
                              });
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason, LPCWSTR headers,
                                               wv::ICoreWebView2WebResourceResponse** response) {
  expect_ui_thread("CreateWebResourceResponse");
  if (!response) return E_POINTER;
  *response = nullptr;
  const std::wstring reason_text = reason ? reason : L"";
  const std::wstring header_text = headers ? headers : L"";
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

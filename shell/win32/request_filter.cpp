/*
 * Registers a request filter through the newest interface the web view offers.
 */
#include "shell/win32/request_filter.hpp"

namespace quorix::shell::win32 {

using namespace webview2;

HRESULT add_request_filter(const ComPtr<ICoreWebView2>& web_view, const wchar_t* uri) noexcept {
  if (const auto web_view22 = web_view.query<ICoreWebView2_22>(kIID_CoreWebView2_22)) {
    return web_view22->AddWebResourceRequestedFilterWithRequestSourceKinds(uri, kWebResourceContextAll,
                                                                           kWebResourceRequestSourceKindsAll);
  }
  // Reached when query returned null. Unlike query, this call dereferences web_view unchecked, so
  // it must not be null.
  return web_view->AddWebResourceRequestedFilter(uri, kWebResourceContextAll);
}

}  // namespace quorix::shell::win32

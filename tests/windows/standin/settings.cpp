/*
 * Records each value the client sets, under the setter's full interface name, after checking that
 * the call came on the UI thread. The setters share one private helper for this. Only the web
 * message switch is also kept, and WebView reads it before handing posted messages to the client.
 */
#include "tests/windows/standin/settings.hpp"

#include "base/win32_text.hpp"

namespace quorix::standin {

Settings::Settings() : RuntimeObject("ICoreWebView2Settings") {}

HRESULT Settings::put(const char* method, Json value) {
  expect_ui_thread(method);
  return Runtime::get().record(std::string("ICoreWebView2Settings::") + method, {{"value", std::move(value)}});
}

HRESULT Settings::put_IsScriptEnabled(BOOL enabled) { return put("put_IsScriptEnabled", enabled != FALSE); }

HRESULT Settings::put_IsWebMessageEnabled(BOOL enabled) {
  const HRESULT result = put("put_IsWebMessageEnabled", enabled != FALSE);
  // A failure from the recording leaves the switch as it was, and any nonzero BOOL counts as on.
  if (SUCCEEDED(result)) m_web_messages_enabled = enabled != FALSE;
  return result;
}

HRESULT Settings::put_AreDevToolsEnabled(BOOL enabled) { return put("put_AreDevToolsEnabled", enabled != FALSE); }

HRESULT Settings::put_IsZoomControlEnabled(BOOL enabled) { return put("put_IsZoomControlEnabled", enabled != FALSE); }

HRESULT Settings::put_UserAgent(LPCWSTR user_agent) {
  // A null pointer is recorded as JSON null, which keeps it apart from an empty string.
  return put("put_UserAgent", user_agent ? Json(quorix::win32::to_utf8(user_agent)) : Json());
}

HRESULT Settings::put_IsGeneralAutofillEnabled(BOOL enabled) {
  return put("put_IsGeneralAutofillEnabled", enabled != FALSE);
}

}  // namespace quorix::standin

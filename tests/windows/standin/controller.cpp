/*
 * Passes the client's window calls on to the relay as records and routes the relay's events the
 * other way. Constructing a controller makes it the runtime's event sink, so Runtime::dispatch
 * calls on_event on the UI thread, which hands events to the web view or asks the host window to
 * close. That lasts until a successful Close or the destructor empties the sink.
 */
#include "tests/windows/standin/controller.hpp"

#include "base/win32_text.hpp"

namespace quorix::standin {

Controller::Controller(HWND parent)
    : RuntimeObject("ICoreWebView2Controller"), m_parent(parent), m_web_view(make_object<WebView>()) {
  // The sink holds a bare `this`, so it must be emptied before the controller is gone.
  Runtime::get().set_event_sink([this](const Json& event) { on_event(event); });
}

Controller::~Controller() {
  // After a successful Close the sink is already empty or belongs to a newer controller, so it is
  // left alone.
  if (!m_closed) Runtime::get().set_event_sink({});
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  expect_ui_thread("put_IsVisible");
  return Runtime::get().record("ICoreWebView2Controller::put_IsVisible", {{"value", visible != FALSE}});
}

HRESULT Controller::put_Bounds(RECT bounds) {
  expect_ui_thread("put_Bounds");
  return Runtime::get().record("ICoreWebView2Controller::put_Bounds",
                               {{"value", {bounds.left, bounds.top, bounds.right, bounds.bottom}}});
}

HRESULT Controller::MoveFocus(int reason) {
  expect_ui_thread("MoveFocus");
  return Runtime::get().record("ICoreWebView2Controller::MoveFocus", {{"value", reason}});
}

HRESULT Controller::Close() {
  expect_ui_thread("Close");
  const HRESULT result = Runtime::get().record("ICoreWebView2Controller::Close", Json::object());
  // An injected failure leaves the controller open and still receiving events; a repeated Close is
  // recorded but changes nothing.
  if (SUCCEEDED(result) && !m_closed) {
    // A closed web view raises nothing more.
    m_closed = true;
    Runtime::get().set_event_sink({});
  }
  return result;
}

HRESULT Controller::get_CoreWebView2(wv::ICoreWebView2** web_view) {
  expect_ui_thread("get_CoreWebView2");
  if (!web_view) return E_POINTER;
  *web_view = ComPtr<WebView>(m_web_view).detach();
  return S_OK;
}

HRESULT Controller::put_AllowExternalDrop(BOOL allow) {
  expect_ui_thread("put_AllowExternalDrop");
  return Runtime::get().record("ICoreWebView2Controller4::put_AllowExternalDrop", {{"value", allow != FALSE}});
}

HRESULT Controller::put_DefaultBackgroundColor(wv::Color color) {
  expect_ui_thread("put_DefaultBackgroundColor");
  return Runtime::get().record(
      "ICoreWebView2Controller2::put_DefaultBackgroundColor",
      {{"value", {{"a", color.alpha}, {"r", color.red}, {"g", color.green}, {"b", color.blue}}}});
}

void Controller::on_event(const Json& event) {
  // Posted rather than sent, so the client handles it later from its own message loop. m_parent
  // may be a child window, hence the walk up to the root.
  if (event.at("type") != "closeWindow") return m_web_view->raise(event);
  // What the window manager sends when the user clicks the close button.
  if (!PostMessageW(GetAncestor(m_parent, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0)) {
    Runtime::get().fault("cannot ask the client's window to close: " + win32::system_message(GetLastError()));
  }
}

}  // namespace quorix::standin

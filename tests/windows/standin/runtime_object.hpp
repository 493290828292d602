#pragma once

#include <windows.h>

#include <string>

#include "shell/win32/com_ptr.hpp"
#include "tests/shell/win32/watched_com_object.hpp"
#include "tests/windows/standin/runtime.hpp"
#include "tests/windows/standin/webview2.hpp"

namespace quorix::standin {

namespace wv = shell::win32::webview2;
using shell::win32::ComPtr;

/// The name of a later interface that a runtime may lack, for the identifier `iid`;
/// nullptr for any other.
inline const char* later_interface_name(REFIID iid) noexcept {
  if (IsEqualIID(iid, wv::kIID_Settings2)) return "ICoreWebView2Settings2";
  if (IsEqualIID(iid, wv::kIID_Settings4)) return "ICoreWebView2Settings4";
  if (IsEqualIID(iid, wv::kIID_Controller2)) return "ICoreWebView2Controller2";
  if (IsEqualIID(iid, wv::kIID_Controller4)) return "ICoreWebView2Controller4";
  if (IsEqualIID(iid, wv::kIID_Environment10)) return "ICoreWebView2Environment10";
  return nullptr;
}

/// The base of every object the stand-in hands to the client: one WebView2 interface
/// (with the interfaces it extends) on the client's own COM object base, and the check
/// that every call, QueryInterface, AddRef and Release included, comes from the UI thread.
template <class Interface>
class RuntimeObject : public shell::win32::WatchedComObject<Interface> {
 public:
  /// `name` names the object in fault reports.
  explicit RuntimeObject(const char* name) : m_name(name) {}

  /// A query for a later interface is recorded as the call
  /// "<object>::QueryInterface(<interface>)", which a test fails to make the runtime
  /// lack that interface, as an older one does.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    expect_ui_thread("QueryInterface");
    if (const char* later = later_interface_name(iid)) {
      const std::string method = std::string(m_name) + "::QueryInterface(" + later + ")";
      if (const HRESULT lacking = Runtime::get().record(method, Json::object()); FAILED(lacking)) {
        if (out) *out = nullptr;
        return lacking;
      }
    }
    return shell::win32::WatchedComObject<Interface>::QueryInterface(iid, out);
  }

 protected:
  /// Every method of the object starts with this.
  void expect_ui_thread(const char* method) const { Runtime::get().expect_ui_thread(m_name, method); }

 private:
  void on_call(const char* method) const override { expect_ui_thread(method); }

  const char* m_name;
};

/// A new stand-in object, holding its first reference.
template <class Object, class... Args>
ComPtr<Object> make_object(Args&&... args) {
  return ComPtr<Object>::adopt(new Object(std::forward<Args>(args)...));
}

/// Another reference to `object` (which may be null), for keeping it beyond the call that
/// handed it over.
template <class Interface>
ComPtr<Interface> hold(Interface* object) {
  if (object) object->AddRef();
  return ComPtr<Interface>::adopt(object);
}

}  // namespace quorix::standin

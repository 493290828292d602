#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "shell/win32/com_ptr.hpp"
#include "tests/windows/standin/runtime.hpp"
#include "tests/windows/standin/webview2.hpp"

namespace quorix::standin {

namespace wv = shell::win32::webview2;
using shell::win32::ComPtr;

/// The base of every object the stand-in hands to the client: one WebView2 interface
/// (with the interfaces it extends), a real reference count, and the check that every
/// call, AddRef and Release included, comes from the UI thread.
template <class Interface>
class ComObject : public Interface {
 public:
  /// `name` names the object in fault reports; `iids` are the interface identifiers it
  /// answers besides IUnknown (those the client's header declares).
  ComObject(const char* name, std::initializer_list<IID> iids) : m_name(name), m_iids(iids) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    expect_ui_thread("QueryInterface");
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !answers(iid)) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    ++m_references;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    expect_ui_thread("AddRef");
    return ++m_references;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    expect_ui_thread("Release");
    if (m_references == 0) {
      Runtime::get().fault(std::string(m_name) + " released more often than referenced");
      return 0;
    }
    const ULONG left = --m_references;
    if (left == 0) delete this;  // COM objects end themselves with their last reference
    return left;
  }

 protected:
  virtual ~ComObject() = default;
  /// Every method of the object starts with this.
  void expect_ui_thread(const char* method) const { Runtime::get().expect_ui_thread(m_name, method); }
  const char* name() const noexcept { return m_name; }

 private:
  bool answers(REFIID iid) const {
    for (const auto& own : m_iids) {
      if (IsEqualIID(iid, own)) return true;
    }
    return false;
  }

  const char* m_name;
  std::vector<IID> m_iids;
  ULONG m_references = 1;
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

#pragma once

#include "shell/win32/com_object.hpp"

namespace quorix::shell::win32 {

/// The client's own COM object base for a test double of one runtime interface, which
/// sees every IUnknown call before it is answered: the doubles check with it which thread
/// calls them, as WebView2's objects belong to the thread that made them.
template <class Interface>
class WatchedComObject : public ComObject<Interface> {
  using Base = ComObject<Interface>;

 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    on_call("QueryInterface");
    return Base::QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    on_call("AddRef");
    return Base::AddRef();
  }
  ULONG STDMETHODCALLTYPE Release() override {
    on_call("Release");
    return Base::Release();
  }

 protected:
  /// Sees a call of `method` into the object.
  virtual void on_call(const char* method) const = 0;
};

}  // namespace quorix::shell::win32

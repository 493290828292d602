#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "shell/win32/com_ptr.hpp"

namespace quorix::shell::win32 {

template <class Interface, class Invoke>
class ComCallback;

/// A COM object that implements one WebView2 handler interface (IUnknown and Invoke)
/// by calling a C++ function with Invoke's arguments. Nothing may unwind into the
/// runtime: a failure escaping the function is answered with E_FAIL.
template <class Interface, class... Args>
class ComCallback<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;
  ComCallback(const IID& iid, Function function) : m_iid(iid), m_function(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, m_iid) || IsEqualIID(iid, IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;  // COM objects end themselves with their last reference
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return m_function(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  ~ComCallback() = default;
  const IID m_iid;
  Function m_function;
  std::atomic<ULONG> m_references{1};
};

/// A new handler object for `Interface` (identified by `iid`) that runs `function`. The
/// returned pointer holds the object's first reference; the runtime takes its own.
template <class Interface, class Function>
ComPtr<Interface> make_callback(const IID& iid, Function&& function) {
  using Callback = ComCallback<Interface, decltype(&Interface::Invoke)>;
  return ComPtr<Interface>::adopt(new Callback(iid, typename Callback::Function(std::forward<Function>(function))));
}

}  // namespace quorix::shell::win32

#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "shell/win32/com_object.hpp"
#include "shell/win32/com_ptr.hpp"
#include "shell/win32/webview2_interface_ids.hpp"

namespace quorix::shell::win32 {

template <class Interface, class Invoke>
class ComCallback;

/// A COM object that implements one WebView2 handler interface (IUnknown and Invoke)
/// by calling a C++ function with Invoke's arguments. Nothing may unwind into the
/// runtime: a failure escaping the function is answered with E_FAIL.
template <class Interface, class... Args>
class ComCallback<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final : public ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(Args...)>;
  explicit ComCallback(Function function) : m_function(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return m_function(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  ~ComCallback() override = default;
  Function m_function;
};

/// A new handler object for `Interface` that runs `function`. The returned pointer holds
/// the object's first reference; the runtime takes its own.
template <class Interface, class Function>
ComPtr<Interface> make_callback(Function&& function) {
  using Callback = ComCallback<Interface, decltype(&Interface::Invoke)>;
  return ComPtr<Interface>::adopt(new Callback(typename Callback::Function(std::forward<Function>(function))));
}

}  // namespace quorix::shell::win32

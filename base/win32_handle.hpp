#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace quorix::win32 {

/// Calls `Release` on a handle that is not null.
template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T* handle) const noexcept {
    Release(handle);
  }
};

/// Owns one native handle of type `Handle` (HANDLE, HICON, HBITMAP, ...) and releases it
/// with `Release` when it goes.
template <class Handle, auto Release>
using Unique = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Release>>;

using UniqueHandle = Unique<HANDLE, &CloseHandle>;

}  // namespace quorix::win32

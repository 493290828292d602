#pragma once

#include <windows.h>

namespace quorix::win32 {

/// The function `name` of a loaded module, or null when it has none. Any thread.
template <class Function>
Function* module_function(HMODULE module, const char* name) noexcept {
  if (!module) return nullptr;
  // GetProcAddress returns a generic function pointer; going through void(*)() keeps
  // the conversion to the real signature explicit without a cast-function-type warning.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

/// Looks up `name` in the system library `library` at run time, for functions that not
/// every Windows version (or Wine) has: importing them would stop the client from
/// starting there. The library is loaded from the system folder only and stays loaded
/// for the life of the process, so the pointer stays valid. Returns null when either is
/// missing. Any thread.
template <class Function>
Function* system_function(const wchar_t* library, const char* name) noexcept {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module_function<Function>(module, name);
}

}  // namespace quorix::win32

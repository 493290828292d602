#pragma once

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <unknwn.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorix::shell::win32 {

/// Owns one reference to a COM object.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  /// Takes over a reference the caller already owns.
  static ComPtr adopt(T* pointer) noexcept {
    ComPtr owned;
    owned.m_pointer = pointer;
    return owned;
  }
  /// Adds a reference of its own to a pointer the caller only borrows.
  static ComPtr share(T* pointer) noexcept {
    if (pointer) pointer->AddRef();
    return adopt(pointer);
  }
  ComPtr(const ComPtr& other) noexcept : m_pointer(other.m_pointer) {
    if (m_pointer) m_pointer->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
  /// Takes over the reference of a pointer to a derived interface or object.
  template <class U>
  requires std::is_convertible_v<U*, T*> ComPtr(ComPtr<U>&& other)
  noexcept : m_pointer(other.detach()) {}  // NOLINT(google-explicit-constructor)
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_pointer, other.m_pointer);
    return *this;
  }
  ~ComPtr() {
    if (m_pointer) m_pointer->Release();
  }

  T* get() const noexcept { return m_pointer; }
  T* operator->() const noexcept { return m_pointer; }
  explicit operator bool() const noexcept { return m_pointer != nullptr; }
  /// Hands the reference over to the caller (for out-parameters) and holds nothing.
  [[nodiscard]] T* detach() noexcept { return std::exchange(m_pointer, nullptr); }
  /// For out-parameters: drops the current reference and returns the slot to fill.
  T** put() noexcept {
    *this = ComPtr();
    return &m_pointer;
  }
  /// Another interface of the same object, or null when it has none.
  template <class U>
  ComPtr<U> query(const IID& iid) const noexcept {
    ComPtr<U> other;
    if (m_pointer) m_pointer->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* m_pointer = nullptr;
};

struct CoTaskMemFreer {
  void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};
/// A text that a COM call allocated with CoTaskMemAlloc and handed to us.
using CoTaskMemText = std::unique_ptr<wchar_t, CoTaskMemFreer>;

/// Calls `getter(LPWSTR*)` and takes ownership of the text it returns (null on failure).
template <class Getter>
CoTaskMemText take_text(Getter&& getter) {
  LPWSTR raw = nullptr;
  const HRESULT result = getter(&raw);
  CoTaskMemText text(raw);
  if (FAILED(result)) text.reset();
  return text;
}

/// Hands `text` out through a COM out-parameter: a copy allocated with CoTaskMemAlloc,
/// which the receiver frees with CoTaskMemFree.
inline HRESULT hand_out_text(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = text.size() * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes + sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.data(), bytes);
  (*out)[text.size()] = L'\0';
  return S_OK;
}

/// Every byte left in `stream`; nothing for a null stream. Reads until the stream ends
/// or fails, however much that is: for streams whose size the reader trusts (a response
/// body, in the runtime's stand-ins). A page's request body is read against the host's
/// limit instead (shell/request_body.hpp).
inline std::string read_stream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  std::array<char, 0x10000> buffer;
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read)) && read > 0) {
    bytes.append(buffer.data(), read);
  }
  return bytes;
}

}  // namespace quorix::shell::win32

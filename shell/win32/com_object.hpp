#pragma once

#include <windows.h>

#include <unknwn.h>

#include <array>
#include <atomic>
#include <tuple>

namespace quorix::shell::win32 {

/// The interface identifiers under which a ComObject hands out `Interface` (IUnknown
/// aside), as a `values` array. Specialised for each interface an object implements, so
/// an object whose identifiers nobody wrote down does not compile.
template <class Interface>
struct InterfaceIds;

/// For the InterfaceIds of an interface handed out as IUnknown only.
struct NoInterfaceIds {
  static constexpr std::array<IID, 0> values{};
};

/// IUnknown, once, for a COM object of our own that implements `Interfaces`: a reference
/// count that any thread may change, and QueryInterface answering IUnknown and every
/// identifier of each interface (InterfaceIds). The object starts with one reference,
/// which its maker adopts, and deletes itself with its last one.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = find(iid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Whatever this thread did to the object happens before another thread deletes it.
    const ULONG left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;  // COM objects end themselves with their last reference
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  using FirstInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  void* find(REFIID iid) noexcept {
    // One IUnknown pointer for the whole object: COM compares identities by it.
    if (IsEqualIID(iid, IID_IUnknown)) return static_cast<IUnknown*>(static_cast<FirstInterface*>(this));
    void* found = nullptr;
    ((found = found ? found : as<Interfaces>(iid)), ...);
    return found;
  }
  template <class Interface>
  void* as(REFIID iid) noexcept {
    for (const IID& own : InterfaceIds<Interface>::values) {
      if (IsEqualIID(iid, own)) return static_cast<Interface*>(this);
    }
    return nullptr;
  }

  std::atomic<ULONG> m_references{1};
};

}  // namespace quorix::shell::win32

#pragma once
// Stand-ins for a new web view's settings and controller, which take the host's
// web-view settings: each can refuse any setter, or lack any of the later
// interfaces a setting needs, as an older or failing runtime does.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/shell/win32/fake_webview2.hpp"

namespace quorix::shell::win32::fake {

/// A placeholder slot the host never calls.
#define QUORIX_FAKE_UNUSED(method) \
  HRESULT STDMETHODCALLTYPE method() override { return E_NOTIMPL; }

/// A fake of `Interface` and the interfaces it extends, that can lack some of them and
/// refuse any of its setters. Records the value of each setter the host called.
template <class Interface>
class Configurable : public Object<Interface> {
 public:
  /// The interfaces QueryInterface does not hand out.
  std::vector<IID> lacking;
  /// The setters that fail, by name.
  std::set<std::string> refused;
  /// What each setter was given: a BOOL, or 1 for a text.
  std::map<std::string, int> values;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    for (const IID& missing : lacking) {
      if (IsEqualIID(iid, missing)) {
        *out = nullptr;
        return E_NOINTERFACE;
      }
    }
    return Object<Interface>::QueryInterface(iid, out);
  }

 protected:
  HRESULT put(const std::string& setter, int value) {
    this->note_call();
    if (refused.contains(setter)) return E_ACCESSDENIED;
    values[setter] = value;
    return S_OK;
  }
};

class Settings final : public Configurable<ICoreWebView2Settings4> {
 public:
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) override { return put("put_IsScriptEnabled", enabled); }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) override {
    return put("put_IsWebMessageEnabled", enabled);
  }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override {
    return put("put_AreDevToolsEnabled", enabled);
  }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) override {
    return put("put_IsZoomControlEnabled", enabled);
  }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR) override { return put("put_UserAgent", 1); }
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) override {
    return put("put_IsGeneralAutofillEnabled", enabled);
  }
  QUORIX_FAKE_UNUSED(unused_get_IsScriptEnabled)
  QUORIX_FAKE_UNUSED(unused_get_IsWebMessageEnabled)
  QUORIX_FAKE_UNUSED(unused_get_AreDefaultScriptDialogsEnabled)
  QUORIX_FAKE_UNUSED(unused_put_AreDefaultScriptDialogsEnabled)
  QUORIX_FAKE_UNUSED(unused_get_IsStatusBarEnabled)
  QUORIX_FAKE_UNUSED(unused_put_IsStatusBarEnabled)
  QUORIX_FAKE_UNUSED(unused_get_AreDevToolsEnabled)
  QUORIX_FAKE_UNUSED(unused_get_AreDefaultContextMenusEnabled)
  QUORIX_FAKE_UNUSED(unused_put_AreDefaultContextMenusEnabled)
  QUORIX_FAKE_UNUSED(unused_get_AreHostObjectsAllowed)
  QUORIX_FAKE_UNUSED(unused_put_AreHostObjectsAllowed)
  QUORIX_FAKE_UNUSED(unused_get_IsZoomControlEnabled)
  QUORIX_FAKE_UNUSED(unused_get_IsBuiltInErrorPageEnabled)
  QUORIX_FAKE_UNUSED(unused_put_IsBuiltInErrorPageEnabled)
  QUORIX_FAKE_UNUSED(unused_get_UserAgent)
  QUORIX_FAKE_UNUSED(unused_get_AreBrowserAcceleratorKeysEnabled)
  QUORIX_FAKE_UNUSED(unused_put_AreBrowserAcceleratorKeysEnabled)
  QUORIX_FAKE_UNUSED(unused_get_IsPasswordAutosaveEnabled)
  QUORIX_FAKE_UNUSED(unused_put_IsPasswordAutosaveEnabled)
  QUORIX_FAKE_UNUSED(unused_get_IsGeneralAutofillEnabled)
};

class Controller final : public Configurable<ICoreWebView2Controller4> {
 public:
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) override { return put("put_AllowExternalDrop", allow); }
  /// Recorded as 0xAARRGGBB.
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
    return put("put_DefaultBackgroundColor", static_cast<int>((static_cast<unsigned>(color.alpha) << 24) |
                                                              (color.red << 16) | (color.green << 8) | color.blue));
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override { return put("put_IsVisible", visible); }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT) override { return put("put_Bounds", 1); }
  HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override { return put("MoveFocus", reason); }
  HRESULT STDMETHODCALLTYPE Close() override { return put("Close", 1); }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override {
    *web_view = nullptr;
    return E_NOTIMPL;
  }
  QUORIX_FAKE_UNUSED(unused_get_IsVisible)
  QUORIX_FAKE_UNUSED(unused_get_Bounds)
  QUORIX_FAKE_UNUSED(unused_get_ZoomFactor)
  QUORIX_FAKE_UNUSED(unused_put_ZoomFactor)
  QUORIX_FAKE_UNUSED(unused_add_ZoomFactorChanged)
  QUORIX_FAKE_UNUSED(unused_remove_ZoomFactorChanged)
  QUORIX_FAKE_UNUSED(unused_SetBoundsAndZoomFactor)
  QUORIX_FAKE_UNUSED(unused_add_MoveFocusRequested)
  QUORIX_FAKE_UNUSED(unused_remove_MoveFocusRequested)
  QUORIX_FAKE_UNUSED(unused_add_GotFocus)
  QUORIX_FAKE_UNUSED(unused_remove_GotFocus)
  QUORIX_FAKE_UNUSED(unused_add_LostFocus)
  QUORIX_FAKE_UNUSED(unused_remove_LostFocus)
  QUORIX_FAKE_UNUSED(unused_add_AcceleratorKeyPressed)
  QUORIX_FAKE_UNUSED(unused_remove_AcceleratorKeyPressed)
  QUORIX_FAKE_UNUSED(unused_get_ParentWindow)
  QUORIX_FAKE_UNUSED(unused_put_ParentWindow)
  QUORIX_FAKE_UNUSED(unused_NotifyParentWindowPositionChanged)
  QUORIX_FAKE_UNUSED(unused_get_DefaultBackgroundColor)
  QUORIX_FAKE_UNUSED(unused_get_RasterizationScale)
  QUORIX_FAKE_UNUSED(unused_put_RasterizationScale)
  QUORIX_FAKE_UNUSED(unused_get_ShouldDetectMonitorScaleChanges)
  QUORIX_FAKE_UNUSED(unused_put_ShouldDetectMonitorScaleChanges)
  QUORIX_FAKE_UNUSED(unused_add_RasterizationScaleChanged)
  QUORIX_FAKE_UNUSED(unused_remove_RasterizationScaleChanged)
  QUORIX_FAKE_UNUSED(unused_get_BoundsMode)
  QUORIX_FAKE_UNUSED(unused_put_BoundsMode)
  QUORIX_FAKE_UNUSED(unused_get_AllowExternalDrop)
};

#undef QUORIX_FAKE_UNUSED

}  // namespace quorix::shell::win32::fake

/*
 * Implements the COM object from which the WebView2 runtime reads its start-up options, and finds
 * the user's interface language. The text getters and setters all go through read and write, which
 * share one mutex because the runtime may call from its own threads. Getters hand out
 * CoTaskMemAlloc copies, so no caller holds a pointer into the fields.
 */
#include "shell/win32/environment_options.hpp"

#include <atomic>
#include <mutex>

#include "shell/win32/webview2_interface_ids.hpp"

namespace quorix::shell::win32 {
namespace {

using webview2::ICoreWebView2EnvironmentOptions;

/// The oldest runtime that has every interface the main window's web view needs
/// (ICoreWebView2Controller4 and ICoreWebView2Settings4). A private web view needs
/// ICoreWebView2Environment10 as well, and fails set-up on a runtime without it.
constexpr const wchar_t* kTargetCompatibleBrowserVersion = L"101.0.1210.39";

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(EnvironmentSettings settings) : m_settings(std::move(settings)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return hand_out_text(read(m_settings.browser_arguments), value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return write(m_settings.browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return hand_out_text(read(m_settings.language), value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return write(m_settings.language, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return hand_out_text(read(m_target_version), value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return write(m_target_version, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = m_single_sign_on;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    m_single_sign_on = allow;
    return S_OK;
  }

 private:
  // Private, so code outside cannot delete the object directly or place it on the stack; its
  // lifetime follows its references.
  ~EnvironmentOptions() override = default;

  // Returns a copy made under the lock, so hand_out_text works on text that a concurrent put
  // cannot change.
  std::wstring read(const std::wstring& field) const {
    const std::lock_guard lock(m_mutex);
    return field;
  }
  HRESULT write(std::wstring& field, LPCWSTR value) {
    const std::lock_guard lock(m_mutex);
    // A null value clears the field, as assigning a null pointer to a wstring would be undefined.
    field = value ? value : L"";
    return S_OK;
  }

  // Guards both texts in m_settings and m_target_version; the sign-on flag is atomic and needs no
  // lock.
  mutable std::mutex m_mutex;
  EnvironmentSettings m_settings;
  std::wstring m_target_version = kTargetCompatibleBrowserVersion;
  std::atomic<BOOL> m_single_sign_on{FALSE};
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentSettings settings) {
  // adopt adds no reference, so the new object must start out with one.
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(std::move(settings)));
}

std::wstring user_ui_language() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int length =
      LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  // The length counts the terminating null: "es-ES" gives 6, of which 5 characters are kept.
  // Failure gives 0, and an empty name 1; both return an empty string.
  return length > 1 ? std::wstring(name, static_cast<std::size_t>(length - 1)) : std::wstring();
}

}  // namespace quorix::shell::win32

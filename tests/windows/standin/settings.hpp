#pragma once

#include "tests/windows/standin/runtime_object.hpp"

namespace quorix::standin {

/// The web view's settings: every value the client sets is recorded for the test; the
/// stand-in itself honours only IsWebMessageEnabled (the engine's own settings are fixed
/// when the relay starts it).
class Settings final : public RuntimeObject<wv::ICoreWebView2Settings4> {
 public:
  Settings();

  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR user_agent) override;
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) override;

  /// Whether posted web messages reach the client; on unless the client turns it off.
  bool web_messages_enabled() const noexcept { return m_web_messages_enabled; }

 private:
  HRESULT put(const char* method, Json value);

  bool m_web_messages_enabled = true;
};

}  // namespace quorix::standin

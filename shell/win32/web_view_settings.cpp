/*
 * Pushes the wanted settings into a new web view and then decides which refusals matter. Each put
 * call runs at once and its outcome goes into one list; a loop afterwards walks that list in
 * order, turning the first failed required entry into the error and failed optional ones into
 * notes. Settings on later interfaces are reached by a query, and a null answer is recorded in the
 * same form as a failed HRESULT.
 */
#include "shell/win32/web_view_settings.hpp"

#include <optional>
#include <string>
#include <vector>

#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace webview2;
using quorix::win32::system_message;
using quorix::win32::to_wide;

/// Why the runtime did not take a setting; nullopt when it did.
using Problem = std::optional<std::string>;

// SUCCEEDED tests only the sign, so S_FALSE counts as taken too. The cast keeps the bits:
// E_INVALIDARG reaches system_message as 0x80070057.
Problem problem_of(HRESULT result) {
  if (SUCCEEDED(result)) return std::nullopt;
  return system_message(static_cast<DWORD>(result));
}

Problem lacks(const char* interface_name) { return std::string("the WebView2 Runtime lacks ") + interface_name; }

BOOL as_bool(bool value) { return value ? TRUE : FALSE; }

/// One setting the web view is given.
struct Setting {
  const char* name;
  /// The web view must not run without it.
  bool required;
  Problem problem;
};

}  // namespace

Expected<void> apply_web_view_settings(const ComPtr<ICoreWebView2Settings>& settings,
                                       const ComPtr<ICoreWebView2Controller>& controller, const WebViewSettings& wanted,
                                       const SettingNote& note) {
  // Braced initializers are evaluated left to right, so the runtime gets these calls in this
  // order, and a refusal does not hold back the later ones.
  std::vector<Setting> applied{
      {"scripts", true, problem_of(settings->put_IsScriptEnabled(as_bool(wanted.scripts_enabled)))},
      // The web-message transport of page calls.
      {"web messages", true, problem_of(settings->put_IsWebMessageEnabled(TRUE))},
      {"developer tools", true, problem_of(settings->put_AreDevToolsEnabled(as_bool(wanted.developer_tools_enabled)))},
      {"zoom keys", true, problem_of(settings->put_IsZoomControlEnabled(as_bool(wanted.zoom_keys_enabled)))},
  };
  if (wanted.user_agent) {
    const auto settings2 = settings.query<ICoreWebView2Settings2>(kIID_Settings2);
    applied.push_back({"user agent", true,
                       settings2 ? problem_of(settings2->put_UserAgent(to_wide(*wanted.user_agent).c_str()))
                                 : lacks("ICoreWebView2Settings2")});
  }
  if (const auto& color = wanted.background_color) {
    const auto controller2 = controller.query<ICoreWebView2Controller2>(kIID_Controller2);
    const Color runtime_color{.alpha = color->alpha, .red = color->red, .green = color->green, .blue = color->blue};
    applied.push_back({"background color", true,
                       controller2 ? problem_of(controller2->put_DefaultBackgroundColor(runtime_color))
                                   : lacks("ICoreWebView2Controller2")});
  }
  const auto settings4 = settings.query<ICoreWebView2Settings4>(kIID_Settings4);
  applied.push_back({"form autofill", false,
                     settings4
                         ? problem_of(settings4->put_IsGeneralAutofillEnabled(as_bool(wanted.form_autofill_enabled)))
                         : lacks("ICoreWebView2Settings4")});
  // Dropped files are the host's: the web view itself never opens or navigates to one.
  const auto controller4 = controller.query<ICoreWebView2Controller4>(kIID_Controller4);
  // One flag decides both value and weight: when the host takes drops, the runtime is told FALSE
  // and a refusal is fatal; otherwise it is told TRUE and a refusal is merely noted.
  applied.push_back({"file drops", wanted.host_takes_file_drops,
                     controller4
                         ? problem_of(controller4->put_AllowExternalDrop(as_bool(!wanted.host_takes_file_drops)))
                         : lacks("ICoreWebView2Controller4")});

  // A note can precede a failure: if autofill and a required file-drop setting are both refused,
  // autofill is noted first.
  for (const auto& setting : applied) {
    if (!setting.problem) continue;
    const std::string what =
        std::string("cannot apply the web view's ") + setting.name + " setting: " + *setting.problem;
    if (setting.required) return fail(what);
    note(what + "; the runtime's default stays");
  }
  return {};
}

}  // namespace quorix::shell::win32

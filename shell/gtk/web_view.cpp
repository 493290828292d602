#include "shell/gtk/web_view.hpp"

#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "bridge/ipc_shim.hpp"
#include "bridge/page_library_names.hpp"
#include "shell/gtk/reload_keys.hpp"
#include "shell/gtk/web_context.hpp"

namespace quorix::shell::gtk {
namespace {

/// What the `ipc` shim posts through: the script message handler registered under the
/// `ipc` name, bound to itself when the document starts.
std::string native_post_expression() {
  const std::string handler = "window.webkit.messageHandlers." + std::string(names::kIpcGlobal);
  return handler + ".postMessage.bind(" + handler + ")";
}

void add_script(WebKitUserContentManager* content, std::string_view source, bool main_frame_only) {
  const std::string text(source);
  WebKitUserScript* script = webkit_user_script_new(
      text.c_str(), main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

GObjectPtr<WebKitSettings> make_settings(const context::WindowDefinition& window) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), window.devtools.value_or(false));
  webkit_settings_set_enable_javascript(settings.get(), !window.javascript_disabled);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  if (window.user_agent) webkit_settings_set_user_agent(settings.get(), window.user_agent->c_str());
  return settings;
}

/// The Ctrl-key combinations that zoom a page in browsers: plus, equals, minus and zero,
/// on the main keys and the keypad.
bool is_zoom_key(guint keyval) noexcept {
  switch (keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
      return true;
    default:
      return false;
  }
}

}  // namespace

WebView::WebView(const context::WindowDefinition& window, WebViewSetup setup, UiQueue& queue)
    : m_content(GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      m_on_message(std::move(setup.on_message)) {
  // The shim first: the host's invoke script uses `ipc` as soon as it runs.
  add_script(m_content.get(), bridge::ipc_shim_script(native_post_expression()), false);
  for (const auto& script : setup.init_scripts) add_script(m_content.get(), script.source, script.main_frame_only);
  const std::string channel(names::kIpcGlobal);
  webkit_user_content_manager_register_script_message_handler(m_content.get(), channel.c_str());
  m_message_signal = g_signal_connect(m_content.get(), ("script-message-received::" + channel).c_str(),
                                      G_CALLBACK(&WebView::on_script_message), this);

  auto web_context = make_web_context(window, setup, queue);
  auto settings = make_settings(window);
  auto policies = GObjectPtr<WebKitWebsitePolicies>::adopt(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  m_view = GObjectPtr<WebKitWebView>::share(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(), "user-content-manager", m_content.get(),
                   "settings", settings.get(), "website-policies", policies.get(), nullptr)));

  if (window.background_color) {
    const auto& color = *window.background_color;
    const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
    webkit_web_view_set_background_color(m_view.get(), &rgba);
  }
  if (window.drag_drop_enabled) g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(&on_decide_policy), nullptr);
  if (!window.zoom_hotkeys_enabled) {
    g_signal_connect(m_view.get(), "key-press-event", G_CALLBACK(&on_zoom_key), nullptr);
    g_signal_connect(m_view.get(), "scroll-event", G_CALLBACK(&on_zoom_scroll), nullptr);
  }
  add_reload_keys(m_view.get());
  if (const auto front_end = url::Url::parse(setup.start_url)) {
    m_offline = std::make_unique<OfflineNavigation>(m_view.get(), *front_end);
  }
  webkit_web_view_load_uri(m_view.get(), setup.start_url.c_str());
}

WebView::~WebView() {
  // The content manager may outlive this object inside the engine: stop its messages
  // from reaching a handler that is gone.
  if (m_message_signal != 0) g_signal_handler_disconnect(m_content.get(), m_message_signal);
}

void WebView::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(m_view.get(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void WebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept {
  try {
    auto& view = *static_cast<WebView*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!view.m_on_message || !jsc_value_is_string(value)) return;
    // The message is read in place: it may be tens of mebibytes.
    const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(jsc_value_to_string_as_bytes(value), &g_bytes_unref);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // The engine does not say which frame posted; the main frame's document is reported.
    const char* document = webkit_web_view_get_uri(view.m_view.get());
    view.m_on_message(std::string_view(data ? data : "", size), document ? document : "");
  } catch (const std::exception& failure) {
    std::cerr << "a web message failed: " << failure.what() << std::endl;
  } catch (...) {
    std::cerr << "a web message failed" << std::endl;
  }
}

gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) noexcept {
  // A file dropped on the web view arrives as a navigation to its file: URL. Files are the
  // host's to take, so the web view never goes there.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || g_ascii_strncasecmp(uri, "file:", 5) != 0) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean WebView::on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer) noexcept {
  return (event->state & GDK_CONTROL_MASK) != 0 && is_zoom_key(event->keyval);
}

gboolean WebView::on_zoom_scroll(GtkWidget*, GdkEventScroll* event, gpointer) noexcept {
  return (event->state & GDK_CONTROL_MASK) != 0;
}

}  // namespace quorix::shell::gtk

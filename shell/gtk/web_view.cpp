#include "shell/gtk/web_view.hpp"

#include <malloc.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/own_view_scripts.hpp"
#include "bridge/page_scripts.hpp"
#include "shell/gtk/guarded.hpp"
#include "shell/gtk/page_tools.hpp"
#include "shell/gtk/popup_windows.hpp"
#include "shell/gtk/requests.hpp"
#include "shell/gtk/web_messages.hpp"
#include "shell/permissions/answers_file.hpp"
#include "shell/page_zoom.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::shell::gtk {
namespace {

void add_script(WebKitUserContentManager* content, std::string_view source, bool main_frame_only) {
  const std::string text(source);
  WebKitUserScript* script = webkit_user_script_new(
      text.c_str(), main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

/// The `ipc` shim and then the host's scripts as one script for every frame, which runs
/// only where the host answers its check (bridge/own_view_scripts.hpp): the engine runs
/// it in the pop-ups it builds from this web view's configuration too. One script, so
/// the check is made once per document, and the scripts keep their order.
void add_host_scripts(WebKitUserContentManager* content, const std::vector<InitScript>& init_scripts) {
  std::string all = bridge::ipc_shim_script(bridge::relayed_post_expression());
  for (const auto& script : init_scripts) {
    all.append("\n").append(script.main_frame_only ? bridge::main_frame_only_script(script.source) : script.source);
  }
  add_script(content, bridge::own_view_only_script(all), false);
}

/// The engine's settings. Form autofill has no counterpart: WebKitGTK offers none, so
/// the web view offers none whichever way the setting stands (web_view_settings.hpp).
GObjectPtr<WebKitSettings> make_settings(const WebViewSettings& wanted) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), wanted.developer_tools_enabled);
  webkit_settings_set_enable_javascript(settings.get(), wanted.scripts_enabled);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  // WebView2 has no pop-up blocker: a page's window.open opens a window with or without
  // a click, and the client's limit on open pop-ups (popup_plan.hpp) keeps a page in check.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
  if (wanted.user_agent) webkit_settings_set_user_agent(settings.get(), wanted.user_agent->c_str());
  return settings;
}

GObjectPtr<WebKitWebsiteDataManager> make_data_manager(const WebViewSetup& setup) {
  if (setup.settings.private_browsing) {
    return GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  }
  if (!setup.data_folder) return {};
  const auto cache = *setup.data_folder / "cache";
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", setup.data_folder->c_str(), "base-cache-directory", cache.c_str(), nullptr));
  const auto cookies = *setup.data_folder / "cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

void apply_proxy(WebKitWebsiteDataManager* manager, const std::optional<std::string>& proxy_server) {
  if (!proxy_server) return;
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(proxy_server->c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

/// The engine context of one web view: where its browsing data lives and which custom
/// protocols it answers. Browsing data is persistent in `setup.data_folder` (local
/// storage, IndexedDB and the other stores under it, the cache in its "cache" folder,
/// cookies in the SQLite file "cookies.sqlite"), so a login survives a restart; a private
/// web view keeps nothing on disk; without a folder the engine's default applies. The
/// proxy of the settings, if any, replaces the system's settings.
GObjectPtr<WebKitWebContext> make_web_context(const WebViewSetup& setup, WorkQueue& queue,
                                              std::shared_ptr<const ServedView> served) {
  auto manager = make_data_manager(setup);
  auto web_context =
      manager ? GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()))
              : GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  apply_proxy(webkit_web_context_get_website_data_manager(web_context.get()), setup.settings.proxy_server);
  register_protocols(web_context.get(), setup.protocols, setup.body_rules, queue, std::move(served));
  return web_context;
}

/// The key of `event` as every engine names it.
Key key_of(const GdkEventKey* event) noexcept {
  switch (event->keyval) {
    case GDK_KEY_F5:
      return Key::f5;
    case GDK_KEY_r:
    case GDK_KEY_R:
      return Key::r;
    case GDK_KEY_F3:
      return Key::f3;
    case GDK_KEY_f:
    case GDK_KEY_F:
      return Key::f;
    case GDK_KEY_p:
    case GDK_KEY_P:
      return Key::p;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return Key::enter;
    case GDK_KEY_Escape:
      return Key::escape;
    default:
      return Key::other;
  }
}

/// The modifiers held with `event`; locks (Caps Lock, Num Lock) are none.
KeyModifiers modifiers_of(const GdkEventKey* event) noexcept {
  const auto held = event->state & gtk_accelerator_get_default_mod_mask();
  return {.control = (held & GDK_CONTROL_MASK) != 0,
          .shift = (held & GDK_SHIFT_MASK) != 0,
          .other = (held & ~(GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0};
}

Modifiers modifiers_of(guint state) noexcept {
  const auto held = state & gtk_accelerator_get_default_mod_mask();
  return {.control = (held & GDK_CONTROL_MASK) != 0,
          .shift = (held & GDK_SHIFT_MASK) != 0,
          .alt = (held & GDK_MOD1_MASK) != 0,
          .super = (held & (GDK_SUPER_MASK | GDK_META_MASK)) != 0};
}

void zoom(WebKitWebView* view, ZoomStep step) {
  webkit_web_view_set_zoom_level(view, zoomed_level(webkit_web_view_get_zoom_level(view), step));
}

/// Whether a drag comes from outside this program (another application, the file
/// manager): GTK knows the source widget only of drags that start in this process.
bool is_external(GdkDragContext* context) noexcept { return gtk_drag_get_source_widget(context) == nullptr; }

}  // namespace

WebView::WebView(WebViewSetup setup, WorkQueue& queue)
    : m_content(GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      m_on_message(std::move(setup.on_message)),
      m_freed_memory([this](std::function<void()> work) { when_idle(std::move(work)); }, [] { malloc_trim(0); }) {
  // The shim first: the host's invoke script uses `ipc` as soon as it runs.
  add_host_scripts(m_content.get(), setup.init_scripts);
  add_message_relay(m_content.get());
  m_message_signal =
      g_signal_connect(m_content.get(), (std::string("script-message-received::") + kMessageChannel).c_str(),
                       G_CALLBACK(&WebView::on_script_message), this);

  m_served = std::make_shared<ServedView>();
  auto web_context = make_web_context(setup, queue, m_served);
  auto settings = make_settings(setup.settings);
  auto policies = GObjectPtr<WebKitWebsitePolicies>::adopt(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  m_view = GObjectPtr<WebKitWebView>::share(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(), "user-content-manager", m_content.get(),
                   "settings", settings.get(), "website-policies", policies.get(), nullptr)));
  m_served->view = m_view.get();
  g_signal_connect(m_view.get(), "script-dialog", G_CALLBACK(&WebView::on_script_dialog), this);

  if (const auto& color = setup.settings.background_color) {
    const GdkRGBA rgba{color->red / 255.0, color->green / 255.0, color->blue / 255.0, color->alpha / 255.0};
    webkit_web_view_set_background_color(m_view.get(), &rgba);
  }
  if (setup.settings.host_takes_file_drops) take_file_drops();
  // Zoom keys off need no handler: WebKitGTK zooms only when asked to, and the page
  // receives Ctrl with the wheel, plus, minus and zero like any other input.
  if (setup.settings.zoom_keys_enabled) add_zoom_keys();
  // Reload keys come after the engine's own handler, which sends each key to the page
  // first and passes on only what the page left alone: a page that takes F5 for itself
  // keeps it.
  m_events = std::make_unique<shell::WebView>(static_cast<WebViewEngine&>(*this), setup.start_url, page_language());
  g_signal_connect_after(m_view.get(), "key-press-event", G_CALLBACK(&WebView::on_key_unhandled), this);
  m_offline = std::make_unique<OfflineNavigation>(m_view.get(), *m_events);
  m_permissions = std::make_unique<Permissions>(
      m_view.get(), permissions::answers_file(setup.data_folder, setup.settings.private_browsing));
  m_own_popups = std::make_unique<PopupWindows>();
  add_page_tools(setup.settings, *m_own_popups);
  m_process = std::make_unique<ProcessWatch>(m_view.get(), *m_events);
  webkit_web_view_load_uri(m_view.get(), setup.start_url.c_str());
}

WebView::~WebView() {
  // The content manager may outlive this object inside the engine: stop its messages
  // from reaching a handler that is gone.
  if (m_message_signal != 0) g_signal_handler_disconnect(m_content.get(), m_message_signal);
  if (m_served) m_served->view = nullptr;
  if (m_idle_source != 0) g_source_remove(m_idle_source);
  stop_timer();
}

void WebView::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(m_view.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void WebView::navigate(const std::string& url) { webkit_web_view_load_uri(m_view.get(), url.c_str()); }

void WebView::reload(Reload how) {
  if (how == Reload::past_cache) {
    webkit_web_view_reload_bypass_cache(m_view.get());
  } else {
    webkit_web_view_reload(m_view.get());
  }
}

std::string WebView::current_url() const {
  const gchar* uri = webkit_web_view_get_uri(m_view.get());
  return uri ? uri : "";
}

bool WebView::show_error_page(const std::string& html, const std::string& failed_url) {
  // The engine takes alternate content of any size.
  webkit_web_view_load_alternate_html(m_view.get(), html.c_str(), failed_url.c_str(), nullptr);
  return true;
}

void WebView::start_timer(std::chrono::milliseconds delay) {
  stop_timer();
  m_timer = g_timeout_add(static_cast<guint>(delay.count()), &WebView::on_timer, this);
}

void WebView::stop_timer() {
  if (m_timer != 0) g_source_remove(m_timer);
  m_timer = 0;
}

gboolean WebView::on_timer(gpointer self) noexcept {
  auto& view = *static_cast<WebView*>(self);
  view.m_timer = 0;
  guarded("trying the front end again failed", [&] { view.m_events->timer_elapsed(); });
  return G_SOURCE_REMOVE;
}

gboolean WebView::on_key_unhandled(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  return guarded("reloading the page failed", [&] {
    return static_cast<WebView*>(self)->m_events->key_unhandled(key_of(event), modifiers_of(event)) ? TRUE : FALSE;
  });
}

void WebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept {
  try {
    auto& view = *static_cast<WebView*>(self);
    const auto size = receive_relayed_message(result, view.m_token, view.m_on_message,
                                              [&view](const std::string& script) { view.evaluate(script); });
    view.m_freed_memory.message_handled(size);
  } catch (...) {
    log_current_failure("a web message failed");
  }
}

void WebView::when_idle(std::function<void()> work) {
  // Below the engine's own idle work: the return waits until the page's messages,
  // replies and drawing are all done.
  m_idle_work = std::move(work);
  m_idle_source = g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer self) -> gboolean {
        auto& view = *static_cast<WebView*>(self);
        view.m_idle_source = 0;
        try {
          std::exchange(view.m_idle_work, nullptr)();
        } catch (...) {
          log_current_failure("returning freed memory failed");
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void WebView::add_zoom_keys() {
  // The keys after the engine's own handler, as with the reload keys: a page that takes
  // Ctrl with plus for itself keeps it, as it does in WebView2.
  g_signal_connect_after(m_view.get(), "key-press-event", G_CALLBACK(&on_zoom_key), nullptr);
  // The wheel before the engine's: the engine scrolls the page with Ctrl held and hands
  // nothing back, so while zoom keys are on, the page sees no Ctrl with the wheel.
  g_signal_connect(m_view.get(), "scroll-event", G_CALLBACK(&on_zoom_scroll), this);
}

gboolean WebView::on_zoom_key(GtkWidget* widget, GdkEventKey* event, gpointer) noexcept {
  const auto step = zoom_step_for_key(gdk_keyval_to_unicode(event->keyval), modifiers_of(event->state));
  if (!step) return FALSE;
  zoom(WEBKIT_WEB_VIEW(widget), *step);
  return TRUE;
}

gboolean WebView::on_zoom_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer self) noexcept {
  double delta = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      delta = -1;
      break;
    case GDK_SCROLL_DOWN:
      delta = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      delta = event->delta_y;
      break;
    default:
      return FALSE;
  }
  const auto step = static_cast<WebView*>(self)->m_wheel_zoom.scrolled(delta, modifiers_of(event->state));
  if (!step) return FALSE;
  zoom(WEBKIT_WEB_VIEW(widget), *step);
  return TRUE;
}

void WebView::take_file_drops() {
  // Handlers connected here run before the engine's own (its class handlers); those
  // that return TRUE, or stop the emission, keep a drag from outside from the engine, so
  // the page sees no drag events and no files, and the drop is refused.
  GtkWidget* view = widget();
  g_signal_connect(view, "drag-motion", G_CALLBACK(&on_drag_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(&on_drag_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&on_drag_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(&on_drag_data_received), nullptr);
  g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(&on_decide_policy), nullptr);
}

gboolean WebView::on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) noexcept {
  if (!is_external(context)) return FALSE;
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

void WebView::on_drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer) noexcept {
  if (is_external(context)) g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean WebView::on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) noexcept {
  if (!is_external(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

void WebView::on_drag_data_received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData*, guint,
                                    guint, gpointer) noexcept {
  // The engine asks for a drag's data only once it has seen the drag; this one it never
  // saw, so its data must not reach it either.
  if (is_external(context)) g_signal_stop_emission_by_name(view, "drag-data-received");
}

gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) noexcept {
  // Drops from outside never reach the engine, but a drag made inside the page can carry
  // a file: URL, which the engine would open as a navigation when dropped. Files are the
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

void WebView::start_process_timer(std::chrono::milliseconds delay) { m_process->start_timer(delay); }

void WebView::stop_process_timer() { m_process->stop_timer(); }

void WebView::offer_wait_or_reload(std::string_view question, std::string_view wait, std::string_view reload) {
  m_process->offer(question, wait, reload);
}

void WebView::withdraw_offer() { m_process->withdraw(); }

void WebView::end_web_process() { webkit_web_view_terminate_web_process(m_view.get()); }

// The engine as a whole never ends here, only the page's process: a load is all there is
// to make anew.
void WebView::restart_engine(const std::string& url) { navigate(url); }

}  // namespace quorix::shell::gtk

namespace quorix::shell::gtk {

WebView::WebView(WebKitWebView* opener, const PopupPlan& plan, PopupWindows& popups)
    : m_content(GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      // A pop-up's page posts no web messages, so there is never memory of theirs to return.
      m_freed_memory([](const std::function<void()>&) {}, [] {}) {
  // The opener's engine settings and policies, as the plan keeps them; a content manager
  // of its own, left empty.
  m_view = GObjectPtr<WebKitWebView>::share(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "user-content-manager", m_content.get(), "settings",
      webkit_web_view_get_settings(opener), "website-policies", webkit_web_view_get_website_policies(opener), nullptr)));
  // The engine runs the opener's host scripts here too: each asks first, and is told no.
  g_signal_connect(m_view.get(), "script-dialog", G_CALLBACK(&WebView::on_script_dialog), this);
  if (plan.settings.host_takes_file_drops) take_file_drops();
  if (plan.settings.zoom_keys_enabled) add_zoom_keys();
  // No start address: the client's page never stands in for a pop-up's, whose failures
  // the engine shows as a browser would.
  m_events = std::make_unique<shell::WebView>(static_cast<WebViewEngine&>(*this), "", page_language());
  g_signal_connect_after(m_view.get(), "key-press-event", G_CALLBACK(&WebView::on_key_unhandled), this);
  add_page_tools(plan.settings, popups);
}

GtkWidget* WebView::frame() const noexcept { return m_tools->frame(); }

void WebView::add_page_tools(const WebViewSettings& settings, PopupWindows& popups) {
  m_tools = std::make_unique<PageTools>(m_view.get(), settings, popups);
  // After the reload keys, and so after the engine's own handler too: the page has the
  // first claim on Ctrl+P and Ctrl+F, as it has on F5.
  g_signal_connect_after(m_view.get(), "key-press-event", G_CALLBACK(&WebView::on_page_tool_key), this);
  // Before the entry's own handling, which would take Enter and Escape for itself.
  g_signal_connect(m_tools->find_entry(), "key-press-event", G_CALLBACK(&WebView::on_find_bar_key), this);
}

gboolean WebView::on_page_tool_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  return guarded("a page tool failed", [&] {
    return static_cast<WebView*>(self)->m_tools->events().key_unhandled(key_of(event), modifiers_of(event)) ? TRUE
                                                                                                          : FALSE;
  });
}

gboolean WebView::on_find_bar_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  return guarded("the find bar failed", [&] {
    return static_cast<WebView*>(self)->m_tools->events().find_bar_key(key_of(event), modifiers_of(event)) ? TRUE
                                                                                                          : FALSE;
  });
}

}  // namespace quorix::shell::gtk

namespace quorix::shell::gtk {

gboolean WebView::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept {
  return guarded("answering a page's prompt failed", [&]() -> gboolean {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT) return FALSE;
    const auto& view = *static_cast<WebView*>(self);
    // Only the web view the host made serves its protocols; a pop-up's has none to serve.
    const auto answer = view.m_token.check_answer(webkit_script_dialog_get_message(dialog), view.m_served != nullptr);
    if (!answer) return FALSE;
    webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
    return TRUE;
  });
}

}  // namespace quorix::shell::gtk

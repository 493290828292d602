/*
 * Answers a web view's permission requests and state queries from remembered decisions or by
 * asking the user. A request goes to m_prompts with a callback; show_prompt puts the question in a
 * dialog, and on_dialog_response hands the user's choice back to m_prompts. The same store fills
 * the lists of allowed and denied notification origins that the engine gets at construction and
 * whenever it asks for them. One dialog at a time is held in m_dialog, which is emptied before the
 * prompts hear the answer.
 */
#include "shell/gtk/permissions.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/gtk/guarded.hpp"
#include "shell/gtk/offline_navigation.hpp"

namespace quorix::shell::gtk {
namespace {

using permissions::Ask;
using permissions::Decision;

/// What the engine's `request` asks for, when it is a kind the prompts know.
std::optional<Ask> ask_of(WebKitPermissionRequest* request) {
  // The result is empty for a kind not listed here, and on_permission_request then leaves the
  // request to the engine, whose default is to deny it.
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return Ask::notifications;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return Ask::clipboard_read;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Sharing the screen is none of these.
    if (webkit_user_media_permission_is_for_display_device(media)) return std::nullopt;
    const bool camera = webkit_user_media_permission_is_for_video_device(media);
    const bool microphone = webkit_user_media_permission_is_for_audio_device(media);
    // The pair is tested before the single devices: a request for video and audio must become
    // camera_and_microphone, whereas testing the camera first would ask about the camera alone and
    // grant both on its answer.
    if (camera && microphone) return Ask::camera_and_microphone;
    if (camera) return Ask::camera;
    if (microphone) return Ask::microphone;
  }
  return std::nullopt;
}

/// A list of engine origins for `origins`, which the caller frees with `free_origins`.
GList* origin_list(const std::vector<std::string>& origins) {
  GList* list = nullptr;
  // Each origin is a new reference that the list owns. Prepending avoids a walk to the tail and
  // reverses the order, so origins a, b end up as b, a; the lists serve as sets, where order has
  // no meaning.
  for (const auto& origin : origins) list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
  return list;
}

// Drops the reference to each origin along with the list's nodes. An empty list is a null pointer,
// which g_list_free_full accepts.
void free_origins(GList* list) {
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(&webkit_security_origin_unref));
}

void answer(WebKitPermissionRequest* request, bool allowed) {
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

std::string document_url(WebKitWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(view);
  // A view that has not loaded anything yet has a null URI, which must not reach the std::string
  // constructor.
  return uri ? uri : "";
}

}  // namespace

Permissions::Permissions(WebKitWebView* view, std::optional<std::filesystem::path> file)
    : m_view(GObjectPtr<WebKitWebView>::share(view)),
      m_context(GObjectPtr<WebKitWebContext>::share(webkit_web_view_get_context(view))),
      m_store(std::move(file)),
      m_prompts(m_store, permissions::permission_texts(page_language()), *this) {
  g_signal_connect(m_view.get(), "permission-request", G_CALLBACK(&Permissions::on_permission_request), this);
  g_signal_connect(m_view.get(), "query-permission-state", G_CALLBACK(&Permissions::on_query_permission_state), this);
  // Asked by the engine before each web process starts, a restarted one too; given now
  // as well, for a process started before this handler was there.
  g_signal_connect(m_context.get(), "initialize-notification-permissions",
                   G_CALLBACK(&Permissions::on_initialize_notifications), this);
  initialize_notifications();
}

Permissions::~Permissions() {
  g_signal_handlers_disconnect_by_data(m_view.get(), this);
  g_signal_handlers_disconnect_by_data(m_context.get(), this);
  // Asks still waiting are dropped with the prompts; the engine denies each when it lets go of it.
  if (m_dialog) {
    // GTK keeps its own reference to a top-level window, so letting go of m_dialog would not close
    // it; it has to be destroyed. Disconnecting first keeps a late response from reaching an
    // object that is being torn down.
    g_signal_handlers_disconnect_by_data(m_dialog.get(), this);
    gtk_widget_destroy(m_dialog.get());
  }
}

void Permissions::show_prompt(const permissions::Prompt& prompt) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(m_view.get()));
  // For a view outside a window, gtk_widget_get_toplevel returns a widget that is no window, and
  // the dialog then opens without a parent.
  GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // Modal to the window manager only: GTK's own modal grab would swallow the main
  // window's close request, and closing the main window always ends the client.
  m_dialog = GObjectPtr<GtkWidget>::share(gtk_message_dialog_new(
      parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", prompt.question.c_str()));
  // The texts pass through a "%s" format so that a percent sign in them is shown as it is and not
  // read as a conversion.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(m_dialog.get()), "%s", prompt.note.c_str());
  gtk_window_set_title(GTK_WINDOW(m_dialog.get()), prompt.title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(m_dialog.get()), prompt.deny.c_str(), GTK_RESPONSE_REJECT, prompt.allow.c_str(),
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Enter alone never grants anything.
  gtk_dialog_set_default_response(GTK_DIALOG(m_dialog.get()), GTK_RESPONSE_REJECT);
  g_signal_connect(m_dialog.get(), "response", G_CALLBACK(&Permissions::on_dialog_response), this);
  // The GDK window exists once the dialog is realized, so this comes before the modal hint, and
  // the hint before showing, so that the window manager knows it when the dialog appears.
  gtk_widget_realize(m_dialog.get());
  gdk_window_set_modal_hint(gtk_widget_get_window(m_dialog.get()), TRUE);
  gtk_widget_show(m_dialog.get());
}

void Permissions::initialize_notifications() {
  // Both lists are read from the store on each call, so a web process started later gets the
  // answers stored by then.
  GList* allowed = origin_list(m_store.origins(permissions::Permission::notifications, Decision::allow));
  GList* denied = origin_list(m_store.origins(permissions::Permission::notifications, Decision::deny));
  webkit_web_context_initialize_notification_permissions(m_context.get(), allowed, denied);
  // The engine does not take over the lists, so they are freed here after the call.
  free_origins(allowed);
  free_origins(denied);
}

gboolean Permissions::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                            gpointer self) noexcept {
  return guarded("answering a permission request failed", [&]() -> gboolean {
    auto& permissions = *static_cast<Permissions*>(self);
    // Requests to name the media devices are settled at once with what devices_named returns; they
    // carry no callback and are not held. TRUE tells the engine that the request has been dealt
    // with.
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
      answer(request, permissions.m_prompts.devices_named(document_url(view)));
      return TRUE;
    }
    const auto ask = ask_of(request);
    if (!ask) return FALSE;
    // Held until answered: a request the engine gets back unanswered counts as denied.
    std::shared_ptr<WebKitPermissionRequest> held(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)), &g_object_unref);
    // The callback may run long after this handler has returned, when the user answers the dialog.
    // Its copy of held keeps the request alive until then, and a decision other than allow denies
    // it.
    permissions.m_prompts.request(document_url(view), *ask, [held](Decision decision) {
      answer(held.get(), decision == Decision::allow);
    });
    return TRUE;
  });
}

gboolean Permissions::on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query,
                                                gpointer self) noexcept {
  return guarded("answering a permission query failed", [&]() -> gboolean {
    const auto permission = permissions::permission_named(webkit_permission_state_query_get_name(query));
    // A permission name the client does not know is left to the engine.
    if (!permission) return FALSE;
    gchar* origin = webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query));
    const std::string url = origin ? origin : "";
    // The engine's string is the caller's to free; url already holds a copy.
    g_free(origin);
    const auto decision = static_cast<Permissions*>(self)->m_prompts.remembered(url, *permission);
    // No remembered decision is reported as "prompt", not as denied, so the page can tell that
    // asking is still worthwhile. A remembered allow gives granted and a remembered deny gives
    // denied.
    webkit_permission_state_query_finish(query, !decision                     ? WEBKIT_PERMISSION_STATE_PROMPT
                                                : decision == Decision::allow ? WEBKIT_PERMISSION_STATE_GRANTED
                                                                              : WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
  });
}

void Permissions::on_initialize_notifications(WebKitWebContext*, gpointer self) noexcept {
  guarded("giving the engine the notification answers failed",
          [&] { static_cast<Permissions*>(self)->initialize_notifications(); });
}

void Permissions::on_dialog_response(GtkDialog*, gint response, gpointer self) noexcept {
  guarded("answering a permission dialog failed", [&] {
    auto& permissions = *static_cast<Permissions*>(self);
    // Closing the dialog without pressing a button gives another response, such as
    // GTK_RESPONSE_DELETE_EVENT. It becomes an empty decision, so the prompts can tell a dismissed
    // question from a refused one.
    const auto decision = response == GTK_RESPONSE_ACCEPT   ? std::optional(Decision::allow)
                          : response == GTK_RESPONSE_REJECT ? std::optional(Decision::deny)
                                                            : std::nullopt;
    // Gone before the answer: the prompts may show the next dialog at once.
    auto dialog = std::move(permissions.m_dialog);
    // The local reference keeps the widget valid while it is destroyed from within its own
    // "response" signal. With m_dialog already empty, a show_prompt called from answered can store
    // the next dialog there.
    g_signal_handlers_disconnect_by_data(dialog.get(), self);
    gtk_widget_destroy(dialog.get());
    permissions.m_prompts.answered(decision);
  });
}

}  // namespace quorix::shell::gtk

#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/permissions/permission_prompts.hpp"
#include "shell/permissions/permission_store.hpp"

namespace quorix::shell::gtk {

/// The permissions the sites of one web view ask for: the engine's requests of the kinds
/// the portable prompts know (permissions/permission_prompts.hpp) answered by them, with
/// a native dialog over the client window when the user must choose; the answers given
/// to the engine's permission queries and, for notifications, handed to the engine
/// before each web process starts. A request of any other kind is left to the engine,
/// which denies it. UI thread only.
class Permissions final : private permissions::PromptView {
 public:
  /// Answers are kept in `file` (permissions/answers_file.hpp), or in memory only.
  Permissions(WebKitWebView* view, std::optional<std::filesystem::path> file);
  ~Permissions() override;
  Permissions(const Permissions&) = delete;
  Permissions& operator=(const Permissions&) = delete;

 private:
  void show_prompt(const permissions::Prompt& prompt) override;
  void initialize_notifications();
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) noexcept;
  static gboolean on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer self) noexcept;
  static void on_initialize_notifications(WebKitWebContext*, gpointer self) noexcept;
  static void on_dialog_response(GtkDialog*, gint response, gpointer self) noexcept;

  GObjectPtr<WebKitWebView> m_view;
  GObjectPtr<WebKitWebContext> m_context;
  permissions::PermissionStore m_store;
  permissions::PermissionPrompts m_prompts;
  /// The dialog shown, if any.
  GObjectPtr<GtkWidget> m_dialog;
};

}  // namespace quorix::shell::gtk

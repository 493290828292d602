#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>

#include "shell/downloads/download_list.hpp"
#include "shell/gtk/download_bar.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace quorix::shell::gtk {

/// The downloads of one web view, saved in the user's download folder (the desktop's
/// XDG download folder, ~/Downloads, or home) and shown in a bar of the window: the
/// engine's download signals reported to the portable list (downloads/download_list.hpp),
/// responses the list of rules makes downloads of (downloads/response_policy.hpp) turned
/// into downloads, and the bar's actions done with the engine and the desktop. UI thread
/// only.
class Downloads final : private DownloadBarActions {
 public:
  explicit Downloads(WebKitWebView* view);
  ~Downloads() override;
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  /// The bar, for the window to place below the web view.
  GtkWidget* bar() const noexcept { return m_bar->widget(); }

 private:
  void act(std::uint64_t id, downloads::DownloadAction action) override;
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) noexcept;
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self) noexcept;
  static void on_progress(WebKitDownload* download, GParamSpec*, gpointer self) noexcept;
  static void on_failed(WebKitDownload* download, GError* error, gpointer self) noexcept;
  static void on_finished(WebKitDownload* download, gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) noexcept;

  GObjectPtr<WebKitWebView> m_view;
  GObjectPtr<WebKitWebContext> m_context;
  std::unique_ptr<DownloadBar> m_bar;
  std::unique_ptr<downloads::DownloadList> m_list;
  /// The engine's downloads by the list's id, while they may still report.
  std::map<std::uint64_t, GObjectPtr<WebKitDownload>> m_downloads;
  std::uint64_t m_next_id = 1;
};

}  // namespace quorix::shell::gtk

#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "shell/offline/recovery.hpp"
#include "shell/offline/webkitgtk_load_error.hpp"
#include "base/url.hpp"

namespace quorix::shell::gtk {

/// The client's own page for an unreachable front end in one web view (shell/offline):
/// the engine's main-frame load failures go to the portable recovery, which answers with
/// the page, shown through the engine's alternate-content load so that the failed address
/// stays the page's address, and with retries, planned on the main loop and started at
/// once when GLib's network monitor reports the network back. The page's language is the
/// first of the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it has texts
/// for. UI thread only.
class OfflineNavigation final : private offline::RecoveryView {
 public:
  /// Starts watching `view`, whose start URL `front_end` names the front end's origin.
  /// `view` must outlive this object.
  OfflineNavigation(WebKitWebView* view, const url::Url& front_end);
  /// Stops watching the view and the network, and drops a planned retry.
  ~OfflineNavigation() override;
  OfflineNavigation(const OfflineNavigation&) = delete;
  OfflineNavigation& operator=(const OfflineNavigation&) = delete;

 private:
  bool show_page(const std::string& html, const std::string& failed_url) override;
  void retry(const std::string& url) override;
  void start_timer(std::chrono::milliseconds delay) override;
  void stop_timer() override;

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) noexcept;
  static gboolean on_tls_errors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) noexcept;
  static gboolean on_timer(gpointer self) noexcept;

  WebKitWebView* m_view;
  offline::OfflineRecovery m_recovery;
  GNetworkMonitor* m_network;
  guint m_timer = 0;
};

}  // namespace quorix::shell::gtk

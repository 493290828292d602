#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "shell/offline/texts.hpp"
#include "shell/web_view.hpp"

namespace quorix::shell::gtk {

/// The language of the client's page: the first of the user's languages (LANGUAGE,
/// LC_ALL, LC_MESSAGES, LANG) that it has texts for.
offline::Language page_language();

/// Reports one web view's main-frame navigations, and GLib's network monitor's word that
/// the network is back, to the portable web view that decides what they mean. UI thread
/// only.
class OfflineNavigation final {
 public:
  /// Starts reporting the navigations of `view` to `events`; both must outlive this object.
  OfflineNavigation(WebKitWebView* view, shell::WebView& events);
  /// Stops watching the view and the network.
  ~OfflineNavigation();
  OfflineNavigation(const OfflineNavigation&) = delete;
  OfflineNavigation& operator=(const OfflineNavigation&) = delete;

 private:
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) noexcept;
  static gboolean on_tls_errors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) noexcept;

  WebKitWebView* m_view;
  shell::WebView& m_events;
  GNetworkMonitor* m_network;
};

}  // namespace quorix::shell::gtk

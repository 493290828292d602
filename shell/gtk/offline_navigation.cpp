#include "shell/gtk/offline_navigation.hpp"

#include <string>
#include <vector>

#include "shell/gtk/guarded.hpp"
#include "shell/offline/webkitgtk_load_error.hpp"

namespace quorix::shell::gtk {
namespace {

// The portable mapping names GIO's and WebKit's error codes by value; the libraries' own
// headers are where the values come from.
namespace codes = offline::webkitgtk_error_code;
static_assert(codes::kGioCancelled == G_IO_ERROR_CANCELLED);
static_assert(codes::kGioTimedOut == G_IO_ERROR_TIMED_OUT);
static_assert(codes::kGioHostNotFound == G_IO_ERROR_HOST_NOT_FOUND);
static_assert(codes::kGioHostUnreachable == G_IO_ERROR_HOST_UNREACHABLE);
static_assert(codes::kGioNetworkUnreachable == G_IO_ERROR_NETWORK_UNREACHABLE);
static_assert(codes::kGioConnectionRefused == G_IO_ERROR_CONNECTION_REFUSED);
static_assert(codes::kGioProxyFailed == G_IO_ERROR_PROXY_FAILED);
static_assert(codes::kGioConnectionClosed == G_IO_ERROR_CONNECTION_CLOSED);
static_assert(codes::kGioNotConnected == G_IO_ERROR_NOT_CONNECTED);
static_assert(codes::kWebKitNetworkCancelled == WEBKIT_NETWORK_ERROR_CANCELLED);

/// Which of the domains that tell load failures apart `error` is in.
offline::WebKitGtkErrorDomain error_domain(const GError* error) {
  using Domain = offline::WebKitGtkErrorDomain;
  if (error->domain == G_IO_ERROR) return Domain::gio;
  if (error->domain == G_RESOLVER_ERROR) return Domain::resolver;
  if (error->domain == G_TLS_ERROR) return Domain::tls;
  if (error->domain == WEBKIT_NETWORK_ERROR) return Domain::webkit_network;
  return Domain::other;
}

/// Reports a failed load; TRUE keeps the engine's own error page away.
gboolean report_failure(shell::WebView& events, const gchar* uri, offline::NavigationError error) noexcept {
  return guarded("showing the page for an unreachable front end failed",
                 [&] { return events.navigation_failed(uri ? uri : "", error) ? TRUE : FALSE; });
}

}  // namespace

offline::Language page_language() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) languages.emplace_back(*name);
  return offline::choose_language(languages);
}

OfflineNavigation::OfflineNavigation(WebKitWebView* view, shell::WebView& events)
    : m_view(view), m_events(events), m_network(g_network_monitor_get_default()) {
  g_signal_connect(m_view, "load-failed", G_CALLBACK(&OfflineNavigation::on_load_failed), this);
  g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(&OfflineNavigation::on_tls_errors), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&OfflineNavigation::on_load_changed), this);
  g_signal_connect(m_network, "network-changed", G_CALLBACK(&OfflineNavigation::on_network_changed), this);
}

OfflineNavigation::~OfflineNavigation() {
  g_signal_handlers_disconnect_by_data(m_network, this);
  g_signal_handlers_disconnect_by_data(m_view, this);
}

gboolean OfflineNavigation::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                           gpointer self) noexcept {
  // Only main-frame loads raise this signal.
  const auto kind = offline::navigation_error(error_domain(error), error->code);
  return report_failure(static_cast<OfflineNavigation*>(self)->m_events, uri, kind);
}

gboolean OfflineNavigation::on_tls_errors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                          gpointer self) noexcept {
  // No exception is ever made for a refused certificate; TRUE means the failure is
  // answered here, and no load-failed follows.
  return report_failure(static_cast<OfflineNavigation*>(self)->m_events, uri,
                        offline::NavigationError::insecure_connection);
}

void OfflineNavigation::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  guarded("following the front end's loads failed", [&] {
    // Alternate content (the client's page, the engine's error pages) has no HTTP
    // status; every document a server sent has one.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    static_cast<OfflineNavigation*>(self)->m_events.navigation_finished(
        response != nullptr && webkit_uri_response_get_status_code(response) != 0);
  });
}

void OfflineNavigation::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) noexcept {
  if (!available) return;
  guarded("trying the front end again failed",
          [&] { static_cast<OfflineNavigation*>(self)->m_events.network_available(); });
}

}  // namespace quorix::shell::gtk

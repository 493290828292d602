#include "shell/gtk/offline_navigation.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace quorix::shell::gtk {
namespace {

using offline::NavigationError;

std::vector<std::string> system_languages() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) languages.emplace_back(*name);
  return languages;
}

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

/// Runs one engine callback's work; a failure is reported, never thrown into GLib.
template <class Work>
auto guarded(const char* what, Work&& work) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& failure) {
    std::cerr << what << " failed: " << failure.what() << std::endl;
  } catch (...) {
    std::cerr << what << " failed" << std::endl;
  }
  return decltype(work())();
}

}  // namespace

OfflineNavigation::OfflineNavigation(WebKitWebView* view, const url::Url& front_end)
    : m_view(view),
      m_recovery(front_end, offline::choose_language(system_languages()), *this),
      m_network(g_network_monitor_get_default()) {
  g_signal_connect(m_view, "load-failed", G_CALLBACK(&OfflineNavigation::on_load_failed), this);
  g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(&OfflineNavigation::on_tls_errors), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&OfflineNavigation::on_load_changed), this);
  g_signal_connect(m_network, "network-changed", G_CALLBACK(&OfflineNavigation::on_network_changed), this);
}

OfflineNavigation::~OfflineNavigation() {
  stop_timer();
  g_signal_handlers_disconnect_by_data(m_network, this);
  g_signal_handlers_disconnect_by_data(m_view, this);
}

bool OfflineNavigation::show_page(const std::string& html, const std::string& failed_url) {
  // The engine takes alternate content of any size.
  webkit_web_view_load_alternate_html(m_view, html.c_str(), failed_url.c_str(), nullptr);
  return true;
}

void OfflineNavigation::retry(const std::string& url) {
  const gchar* current = webkit_web_view_get_uri(m_view);
  if (current != nullptr && url == current) {
    webkit_web_view_reload(m_view);
  } else {
    webkit_web_view_load_uri(m_view, url.c_str());
  }
}

void OfflineNavigation::start_timer(std::chrono::milliseconds delay) {
  stop_timer();
  m_timer = g_timeout_add(static_cast<guint>(delay.count()), &OfflineNavigation::on_timer, this);
}

void OfflineNavigation::stop_timer() {
  if (m_timer != 0) g_source_remove(m_timer);
  m_timer = 0;
}

gboolean OfflineNavigation::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                           gpointer self) noexcept {
  // Only main-frame loads raise this signal. TRUE keeps the engine's own error page away.
  return guarded("showing the page for an unreachable front end", [&] {
    auto& navigation = *static_cast<OfflineNavigation*>(self);
    const auto kind = offline::navigation_error(error_domain(error), error->code);
    return navigation.m_recovery.navigation_failed(uri ? uri : "", kind) ? TRUE : FALSE;
  });
}

gboolean OfflineNavigation::on_tls_errors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                                          gpointer self) noexcept {
  // No exception is ever made for a refused certificate; TRUE means the failure is
  // answered here, and no load-failed follows.
  return guarded("showing the page for an unreachable front end", [&] {
    auto& navigation = *static_cast<OfflineNavigation*>(self);
    return navigation.m_recovery.navigation_failed(uri ? uri : "", NavigationError::insecure_connection) ? TRUE : FALSE;
  });
}

void OfflineNavigation::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  guarded("following the front end's loads", [&] {
    // Alternate content (the client's page, the engine's error pages) has no HTTP
    // status; every document a server sent has one.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    if (response != nullptr && webkit_uri_response_get_status_code(response) != 0) {
      static_cast<OfflineNavigation*>(self)->m_recovery.server_document_shown();
    }
  });
}

void OfflineNavigation::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) noexcept {
  if (!available) return;
  guarded("trying the front end again", [&] { static_cast<OfflineNavigation*>(self)->m_recovery.network_available(); });
}

gboolean OfflineNavigation::on_timer(gpointer self) noexcept {
  auto& navigation = *static_cast<OfflineNavigation*>(self);
  navigation.m_timer = 0;
  guarded("trying the front end again", [&] { navigation.m_recovery.retry_due(); });
  return G_SOURCE_REMOVE;
}

}  // namespace quorix::shell::gtk

/*
 * Builds a web context in a fixed order: the data manager is chosen first, because the context
 * takes it at construction, then the proxy is set on the manager the context ended up with, and
 * last the custom protocols are registered with the caller's queue.
 */
#include "shell/gtk/web_context.hpp"

#include "shell/gtk/scheme_requests.hpp"

namespace quorix::shell::gtk {
namespace {

// An empty result tells the caller to create the context without a manager of its own.
GObjectPtr<WebKitWebsiteDataManager> make_data_manager(const context::WindowDefinition& window,
                                                       const WebViewSetup& setup) {
  // Tested before the folder, so a private window ignores a data folder even when one is set.
  if (window.incognito) return GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  if (!setup.data_folder) return {};
  const auto cache = *setup.data_folder / "cache";
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", setup.data_folder->c_str(), "base-cache-directory", cache.c_str(), nullptr));
  const auto cookies = *setup.data_folder / "cookies.sqlite";
  // The base directories do not cover cookies: WebKitGTK keeps them in memory until a storage file
  // is named.
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

void apply_proxy(WebKitWebsiteDataManager* manager, const std::optional<std::string>& proxy_url) {
  if (!proxy_url) return;
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(proxy_url->c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

}  // namespace

GObjectPtr<WebKitWebContext> make_web_context(const context::WindowDefinition& window, const WebViewSetup& setup,
                                              UiQueue& queue) {
  auto manager = make_data_manager(window, setup);
  auto web_context = manager ? GObjectPtr<WebKitWebContext>::adopt(
                                   webkit_web_context_new_with_website_data_manager(manager.get()))
                             : GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  // Asked of the context, since `manager` is empty for a non-private window without a folder.
  apply_proxy(webkit_web_context_get_website_data_manager(web_context.get()), window.proxy_url);
  register_protocols(web_context.get(), setup.protocols, queue);
  return web_context;
}

}  // namespace quorix::shell::gtk

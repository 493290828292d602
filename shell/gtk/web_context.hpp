#pragma once

#include <webkit2/webkit2.h>

#include "context/window_definition.hpp"
#include "shell/backend.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/ui_queue.hpp"

namespace quorix::shell::gtk {

/// The engine context of one web view: where its browsing data lives and which custom
/// protocols it answers. Browsing data is persistent in `setup.data_folder` (local
/// storage, IndexedDB and the other stores under it, the cache in its "cache" folder,
/// cookies in the SQLite file "cookies.sqlite"), so a login survives a restart; a private
/// (`incognito`) window keeps nothing on disk; without a folder the engine's default
/// applies. The proxy of the definition, if any, replaces the system's settings.
/// UI thread; `queue` must outlive the context.
GObjectPtr<WebKitWebContext> make_web_context(const context::WindowDefinition& window, const WebViewSetup& setup,
                                              UiQueue& queue);

}  // namespace quorix::shell::gtk

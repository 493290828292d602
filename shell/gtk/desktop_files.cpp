/*
 * Hands a saved file to the desktop, which does the opening or showing. Paths become file URIs
 * first, since both the application launcher and the file manager's D-Bus call take those. Showing
 * is asynchronous: show_in_folder returns once the call is sent, and on_shown later falls back to
 * launch if it fails.
 */
#include "shell/gtk/desktop_files.hpp"

#include <gio/gio.h>

#include <string>

#include "base/diagnostic_log.hpp"

namespace quorix::shell::gtk {
namespace {

/// Opens the file or folder at `uri` with the desktop's default application.
void launch(const gchar* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    diagnostic_log().write_line(std::string("opening a download failed: ") + error->message);
    g_error_free(error);
  }
}

/// Where no file manager answers ShowItems, the folder is opened instead; `folder_uri`
/// is the call's own copy of the folder's address.
void on_shown(GObject* bus, GAsyncResult* result, gpointer folder_uri) noexcept {
  GError* error = nullptr;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) {
    g_variant_unref(reply);
  } else {
    g_error_free(error);
    launch(static_cast<const gchar*>(folder_uri));
  }
  // Freed on both paths, as the call handed this copy over to the callback.
  g_free(folder_uri);
}

}  // namespace

void open_file(const std::filesystem::path& file) {
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  if (uri != nullptr) launch(uri);
  g_free(uri);
}

void show_in_folder(const std::filesystem::path& file) {
  gchar* file_uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  gchar* folder_uri = g_filename_to_uri(file.parent_path().c_str(), nullptr, nullptr);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // Without a bus or the file's URI, the folder is opened directly; folder_uri is then still owned
  // here and freed here.
  if (file_uri == nullptr || folder_uri == nullptr || bus == nullptr) {
    if (folder_uri != nullptr) launch(folder_uri);
    g_free(folder_uri);
  } else {
    const gchar* uris[] = {file_uri, nullptr};
    // From here on_shown owns folder_uri; the variant copies its strings, so file_uri may be freed
    // below while the call is pending.
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_shown, folder_uri);
  }
  if (bus != nullptr) g_object_unref(bus);
  g_free(file_uri);
}

}  // namespace quorix::shell::gtk

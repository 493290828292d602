/*
 * Connects the engine's downloads to the list and the bar, and the bar's buttons back to the
 * engine and the desktop. A download of this view gets an id in on_download_started, stored on the
 * engine's object; the later signals read it back to tell m_list which row they concern. In the
 * other direction, act looks the id up in the list for the file and state, and in m_downloads for
 * the engine's object. An entry leaves m_downloads when the download finishes or is dismissed, and
 * act can still open the file of a row without one.
 */
#include "shell/gtk/downloads.hpp"

#include <libsoup/soup.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/diagnostic_log.hpp"
#include "shell/downloads/download_folder.hpp"
#include "shell/downloads/response_policy.hpp"
#include "shell/downloads/texts.hpp"
#include "shell/gtk/desktop_files.hpp"
#include "shell/gtk/guarded.hpp"
#include "shell/gtk/offline_navigation.hpp"

namespace quorix::shell::gtk {
namespace {

constexpr const char* kIdKey = "quorix-download-id";

std::filesystem::path download_folder() {
  std::optional<std::filesystem::path> named;
  // Null when the desktop names no such folder; named then stays empty and the home folder is the
  // only hint passed on.
  if (const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) named = folder;
  return downloads::choose_download_folder(named, g_get_home_dir());
}

// Gives 0 for a download without the key, which matches no entry, as ids start at 1.
std::uint64_t id_of(WebKitDownload* download) {
  return static_cast<std::uint64_t>(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(download), kIdKey)));
}

std::string uri_of(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

}  // namespace

// The list is given the bar, so m_bar is declared before m_list: it is built first and destroyed
// after it.
Downloads::Downloads(WebKitWebView* view)
    : m_view(GObjectPtr<WebKitWebView>::share(view)),
      m_context(GObjectPtr<WebKitWebContext>::share(webkit_web_view_get_context(view))),
      m_bar(std::make_unique<DownloadBar>(downloads::download_texts(page_language()),
                                          static_cast<DownloadBarActions&>(*this))),
      m_list(std::make_unique<downloads::DownloadList>(download_folder(), *m_bar)) {
  g_signal_connect(m_context.get(), "download-started", G_CALLBACK(&Downloads::on_download_started), this);
  g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(&Downloads::on_decide_policy), nullptr);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_by_data(m_context.get(), this);
  // on_decide_policy needs no object and was connected with null data, so it must be disconnected
  // by function rather than by this.
  g_signal_handlers_disconnect_by_func(m_view.get(), reinterpret_cast<gpointer>(&Downloads::on_decide_policy), nullptr);
  // The engine stops what still runs; its part files go with the list.
  for (auto& [id, download] : m_downloads) {
    // Disconnected before the cancel, so that the "failed" it causes cannot reach an object being
    // destroyed.
    g_signal_handlers_disconnect_by_data(download.get(), this);
    if (const auto* row = m_list->row(id); row && row->state == downloads::DownloadState::running) {
      webkit_download_cancel(download.get());
    }
  }
}

void Downloads::act(std::uint64_t id, downloads::DownloadAction action) {
  const auto* row = m_list->row(id);
  if (row == nullptr) return;
  switch (action) {
    case downloads::DownloadAction::cancel:
      if (const auto found = m_downloads.find(id); found != m_downloads.end()) {
        // Only asks the engine to stop; the list learns of it when on_failed reports the download
        // as cancelled.
        webkit_download_cancel(found->second.get());
      }
      return;
    case downloads::DownloadAction::open:
      open_file(row->file);
      return;
    case downloads::DownloadAction::show_in_folder:
      show_in_folder(row->file);
      return;
    case downloads::DownloadAction::dismiss:
      if (const auto found = m_downloads.find(id); found != m_downloads.end()) {
        // Handlers go first, so the cancel below reports nothing about a row being removed. row is
        // the list's, so its state is read before dismissed is called.
        g_signal_handlers_disconnect_by_data(found->second.get(), this);
        if (row->state == downloads::DownloadState::running) webkit_download_cancel(found->second.get());
        m_downloads.erase(found);
      }
      m_list->dismissed(id);
      return;
  }
}

void Downloads::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) noexcept {
  auto& downloads = *static_cast<Downloads*>(self);
  // The context may serve other web views: each reports its own downloads.
  if (webkit_download_get_web_view(download) != downloads.m_view.get()) return;
  guarded("following a download failed", [&] {
    const auto id = downloads.m_next_id++;
    // Set before the handlers are connected, since each finds its row through this id.
    g_object_set_data(G_OBJECT(download), kIdKey, GSIZE_TO_POINTER(id));
    downloads.m_downloads.emplace(id, GObjectPtr<WebKitDownload>::share(download));
    g_signal_connect(download, "decide-destination", G_CALLBACK(&Downloads::on_decide_destination), self);
    g_signal_connect(download, "notify::estimated-progress", G_CALLBACK(&Downloads::on_progress), self);
    g_signal_connect(download, "failed", G_CALLBACK(&Downloads::on_failed), self);
    g_signal_connect(download, "finished", G_CALLBACK(&Downloads::on_finished), self);
  });
}

gboolean Downloads::on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self) noexcept {
  guarded("choosing a download's file failed", [&] {
    const auto part = static_cast<Downloads*>(self)->m_list->started(id_of(download), suggested_name ? suggested_name : "");
    if (!part) {
      // Without a part file there is nowhere to save, so the download is stopped rather than given
      // a destination.
      webkit_download_cancel(download);
      return;
    }
    // The part file is this download's own, made empty for it: the engine writes over it.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri_of(*part).c_str());
  });
  // Decided here in every case: the engine's own choice would be the home folder.
  return TRUE;
}

void Downloads::on_progress(WebKitDownload* download, GParamSpec*, gpointer self) noexcept {
  guarded("showing a download's progress failed", [&] {
    static_cast<Downloads*>(self)->m_list->progressed(id_of(download), webkit_download_get_estimated_progress(download));
  });
}

void Downloads::on_failed(WebKitDownload* download, GError* error, gpointer self) noexcept {
  guarded("ending a failed download failed", [&] {
    // A cancel asked for through webkit_download_cancel arrives here as an error too; it is passed
    // on as cancelled and kept out of the log.
    const bool cancelled = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    if (!cancelled) diagnostic_log().write_line(std::string("a download failed: ") + error->message);
    static_cast<Downloads*>(self)->m_list->failed(id_of(download), cancelled);
  });
}

void Downloads::on_finished(WebKitDownload* download, gpointer self) noexcept {
  // Also after "failed", which the list then has ended already.
  guarded("saving a download failed", [&] {
    auto& downloads = *static_cast<Downloads*>(self);
    const auto id = id_of(download);
    downloads.m_list->finished(id);
    g_signal_handlers_disconnect_by_data(download, self);
    // From here act finds no engine object for this id, so a later dismissal only removes the row.
    downloads.m_downloads.erase(id);
  });
}

gboolean Downloads::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) noexcept {
  // FALSE leaves navigations and new windows to the engine's default decision.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  return guarded("deciding on a response failed", [&]() -> gboolean {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    // Responses that did not come over HTTP may have no headers; they count as having no
    // disposition.
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    const bool can_show = webkit_response_policy_decision_is_mime_type_supported(response_decision);
    if (!downloads::response_is_download(disposition ? disposition : "", can_show)) return FALSE;
    webkit_policy_decision_download(decision);
    return TRUE;
  });
}

}  // namespace quorix::shell::gtk

#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "shell/downloads/download_list.hpp"
#include "shell/downloads/texts.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace quorix::shell::gtk {

/// What the user asks of a download from the bar. UI thread.
class DownloadBarActions {
 public:
  virtual ~DownloadBarActions() = default;
  virtual void act(std::uint64_t id, downloads::DownloadAction action) = 0;
};

/// The downloads shown at the bottom of the window, outside the page, which can neither
/// draw over nor hide it: one row each, with its name, how it stands, its progress and
/// the buttons of the actions its state offers. Hidden while it has no row. UI thread only.
class DownloadBar final : public downloads::DownloadsView {
 public:
  /// `actions` must outlive the bar.
  DownloadBar(const downloads::DownloadTexts& texts, DownloadBarActions& actions);
  ~DownloadBar() override;
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;

  GtkWidget* widget() const noexcept { return m_box.get(); }

  void show_row(const downloads::DownloadRow& row) override;
  void remove_row(std::uint64_t id) override;

 private:
  struct Row {
    GtkWidget* box;
    GtkWidget* name;
    GtkWidget* status;
    GtkWidget* progress;
    GtkWidget* buttons;
    /// The state the buttons were made for; none before they are made.
    std::optional<downloads::DownloadState> state;
  };
  Row make_row();
  void set_buttons(Row& row, const downloads::DownloadRow& download);
  static void on_clicked(GtkButton* button, gpointer self) noexcept;

  const downloads::DownloadTexts& m_texts;
  DownloadBarActions& m_actions;
  GObjectPtr<GtkWidget> m_box;
  std::map<std::uint64_t, Row> m_rows;
};

}  // namespace quorix::shell::gtk

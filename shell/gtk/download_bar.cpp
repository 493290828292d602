/*
 * Draws each download as a row of GTK widgets and sends button clicks back as an id and an action.
 * show_row creates a row on the first call for an id and updates it afterwards; remove_row
 * destroys it and hides the bar after the last one. m_rows holds plain pointers to widgets that
 * the container tree under m_box owns, so a row's box and its map entry must go together.
 */
#include "shell/gtk/download_bar.hpp"

#include <string>

#include "shell/gtk/guarded.hpp"

namespace quorix::shell::gtk {
namespace {

// Which download and which action a button stands for, kept on the button.
constexpr const char* kIdKey = "quorix-download-id";
constexpr const char* kActionKey = "quorix-download-action";
constexpr int kSpacing = 6;

}  // namespace

DownloadBar::DownloadBar(const downloads::DownloadTexts& texts, DownloadBarActions& actions)
    : m_texts(texts), m_actions(actions), m_box(GObjectPtr<GtkWidget>::share(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))) {
  // Keeps a gtk_widget_show_all on the window from revealing the empty bar; show_row shows it
  // explicitly.
  gtk_widget_set_no_show_all(m_box.get(), TRUE);
}

DownloadBar::~DownloadBar() {
  // The buttons call back into this object: they go with it.
  gtk_widget_destroy(m_box.get());
}

void DownloadBar::show_row(const downloads::DownloadRow& download) {
  auto found = m_rows.find(download.id);
  if (found == m_rows.end()) found = m_rows.emplace(download.id, make_row()).first;
  auto& row = found->second;
  gtk_label_set_text(GTK_LABEL(row.name), download.name.c_str());
  gtk_label_set_text(GTK_LABEL(row.status), m_texts.status(download).c_str());
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress), download.fraction.value_or(0.0));
  gtk_widget_set_visible(row.progress, download.state == downloads::DownloadState::running);
  // The buttons are rebuilt only when the state changes: a mere progress update would otherwise
  // destroy a button while the user is pressing it. A new row has no state, so its first call
  // makes them.
  if (row.state != download.state) set_buttons(row, download);
  gtk_widget_show(m_box.get());
}

void DownloadBar::remove_row(std::uint64_t id) {
  const auto found = m_rows.find(id);
  if (found == m_rows.end()) return;
  // Destroying the box takes the labels, progress bar and buttons in it along.
  gtk_widget_destroy(found->second.box);
  m_rows.erase(found);
  if (m_rows.empty()) gtk_widget_hide(m_box.get());
}

DownloadBar::Row DownloadBar::make_row() {
  Row row{};
  row.box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
  gtk_container_set_border_width(GTK_CONTAINER(row.box), kSpacing);
  row.name = gtk_label_new(nullptr);
  gtk_label_set_ellipsize(GTK_LABEL(row.name), PANGO_ELLIPSIZE_MIDDLE);
  row.status = gtk_label_new(nullptr);
  row.progress = gtk_progress_bar_new();
  gtk_widget_set_valign(row.progress, GTK_ALIGN_CENTER);
  row.buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
  gtk_box_pack_start(GTK_BOX(row.box), row.name, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row.box), row.status, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row.box), row.progress, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(row.box), row.buttons, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(m_box.get()), row.box, FALSE, FALSE, 0);
  gtk_widget_show_all(row.box);
  return row;
}

void DownloadBar::set_buttons(Row& row, const downloads::DownloadRow& download) {
  gtk_container_foreach(GTK_CONTAINER(row.buttons), [](GtkWidget* button, gpointer) { gtk_widget_destroy(button); },
                        nullptr);
  for (const auto action : downloads::actions_of(download)) {
    const std::string label(m_texts.action(action));
    GtkWidget* button = gtk_button_new_with_label(label.c_str());
    // Id and action are stored in the pointer values themselves, so nothing needs freeing; an
    // action of value 0 is stored as null and reads back as 0.
    g_object_set_data(G_OBJECT(button), kIdKey, GSIZE_TO_POINTER(download.id));
    g_object_set_data(G_OBJECT(button), kActionKey, GINT_TO_POINTER(static_cast<int>(action)));
    g_signal_connect(button, "clicked", G_CALLBACK(&DownloadBar::on_clicked), this);
    gtk_box_pack_start(GTK_BOX(row.buttons), button, FALSE, FALSE, 0);
    gtk_widget_show(button);
  }
  row.state = download.state;
}

void DownloadBar::on_clicked(GtkButton* button, gpointer self) noexcept {
  guarded("a download's action failed", [&] {
    const auto id = static_cast<std::uint64_t>(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(button), kIdKey)));
    const auto action =
        static_cast<downloads::DownloadAction>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kActionKey)));
    // Both values are already copied out, so the action may remove the row and this button with
    // it.
    static_cast<DownloadBar*>(self)->m_actions.act(id, action);
  });
}

}  // namespace quorix::shell::gtk

/*
 * Lays a find bar over a web view and connects both to the portable tools in m_events. Signals
 * from the engine and the bar go into m_events, which decides and calls back into the overrides
 * here to search, print, open a pop-up or show the bar. The handlers do that work inside guarded,
 * so a failure is logged and never unwinds through GLib's C code. The view and its find controller
 * are borrowed and must still be alive when the destructor disconnects from them.
 */
#include "shell/gtk/page_tools.hpp"

#include "shell/gtk/guarded.hpp"
#include "shell/gtk/offline_navigation.hpp"
#include "shell/gtk/popup_windows.hpp"
#include "shell/page_tool_texts.hpp"

namespace quorix::shell::gtk {
namespace {

// Upper and lower case match alike, and a step past the last match goes on at the first. C++ turns
// the combined enum values into an int, hence the cast to the guint32 the find calls take.
constexpr auto kFindOptions =
    static_cast<guint32>(WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND);
constexpr int kBarMargin = 8;
constexpr int kBarSpacing = 4;
constexpr int kEntryCharacters = 24;

// The button shows no text, so the tooltip doubles as the name a screen reader speaks. Both calls
// get a std::string copy because a string_view need not end in a null character.
GtkWidget* icon_button(const char* icon, std::string_view tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, std::string(tooltip).c_str());
  atk_object_set_name(gtk_widget_get_accessible(button), std::string(tooltip).c_str());
  // A click leaves the keyboard focus where it was, so the user can step through matches and go on
  // typing in the entry.
  gtk_widget_set_focus_on_click(button, FALSE);
  return button;
}

}  // namespace

PageTools::PageTools(WebKitWebView* view, const WebViewSettings& settings, PopupWindows& popups)
    : m_view(view),
      m_finder(webkit_web_view_get_find_controller(view)),
      m_popups(popups),
      m_frame(GObjectPtr<GtkOverlay>::share(GTK_OVERLAY(gtk_overlay_new()))),
      m_events(*this, settings, page_language()) {
  gtk_container_add(GTK_CONTAINER(m_frame.get()), GTK_WIDGET(view));
  // An overlay child floats above the view and takes no room from it, so the page keeps its size
  // when the bar comes and goes.
  gtk_overlay_add_overlay(m_frame.get(), make_find_bar());
  g_signal_connect(m_view, "create", G_CALLBACK(&PageTools::on_create), this);
  g_signal_connect(m_finder, "counted-matches", G_CALLBACK(&PageTools::on_counted_matches), this);
}

PageTools::~PageTools() {
  // A waiting idle call holds a bare pointer to this object, so it must be gone before the object
  // is.
  if (m_print_source != 0) g_source_remove(m_print_source);
  g_signal_handlers_disconnect_by_data(m_view, this);
  g_signal_handlers_disconnect_by_data(m_finder, this);
}

GtkWidget* PageTools::make_find_bar() {
  const auto& texts = find_bar_texts(page_language());
  m_entry = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(m_entry), std::string(texts.entry).c_str());
  gtk_entry_set_width_chars(GTK_ENTRY(m_entry), kEntryCharacters);
  atk_object_set_name(gtk_widget_get_accessible(m_entry), std::string(texts.entry).c_str());
  g_signal_connect(m_entry, "changed", G_CALLBACK(&PageTools::on_text_changed), this);
  m_status = gtk_label_new(nullptr);
  GtkWidget* previous = icon_button("go-up-symbolic", texts.previous);
  GtkWidget* next = icon_button("go-down-symbolic", texts.next);
  GtkWidget* close = icon_button("window-close-symbolic", texts.close);
  g_signal_connect(previous, "clicked", G_CALLBACK(&PageTools::on_previous), this);
  g_signal_connect(next, "clicked", G_CALLBACK(&PageTools::on_next), this);
  g_signal_connect(close, "clicked", G_CALLBACK(&PageTools::on_close), this);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kBarSpacing);
  for (GtkWidget* part : {m_entry, m_status, previous, next, close}) gtk_container_add(GTK_CONTAINER(row), part);
  gtk_container_set_border_width(GTK_CONTAINER(row), kBarSpacing);
  // A bar of the window's own colour: over the page, it must not look like part of it.
  gtk_style_context_add_class(gtk_widget_get_style_context(row), "background");
  m_bar = gtk_frame_new(nullptr);
  gtk_container_add(GTK_CONTAINER(m_bar), row);
  gtk_widget_set_halign(m_bar, GTK_ALIGN_END);
  gtk_widget_set_valign(m_bar, GTK_ALIGN_START);
  gtk_widget_set_margin_end(m_bar, kBarMargin);
  gtk_widget_set_margin_top(m_bar, kBarMargin);
  gtk_widget_show_all(m_bar);
  // The contents stay marked visible and just the outer frame is hidden, so one gtk_widget_show in
  // show_find_bar reveals the whole bar.
  gtk_widget_hide(m_bar);
  // Showing the window shows what it holds; the bar only when asked for.
  gtk_widget_set_no_show_all(m_bar, TRUE);
  return m_bar;
}

void PageTools::print() {
  // The dialog runs a loop of its own until it is closed: from the loop's idle work, not
  // from inside the key's handler, so no handler of the web view is on the stack while
  // the window may close.
  if (m_print_source == 0) m_print_source = g_idle_add(&PageTools::on_print, this);
}

gboolean PageTools::on_print(gpointer self) noexcept {
  auto& tools = *static_cast<PageTools*>(self);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first: the destructor must
  // not remove it again, and a print asked for while the dialog is open can queue a new one.
  tools.m_print_source = 0;
  guarded("printing the page failed", [view = GObjectPtr<WebKitWebView>::share(tools.m_view)] {
    auto operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view.get()));
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view.get()));
    // The tools may be gone once the dialog returns: only what is held here is used.
    webkit_print_operation_run_dialog(operation.get(), GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  });
  return G_SOURCE_REMOVE;
}

bool PageTools::open_popup(const PopupPlan& plan) {
  m_created = m_popups.open(m_view, plan);
  return m_created != nullptr;
}

GtkWidget* PageTools::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) noexcept {
  auto& tools = *static_cast<PageTools*>(self);
  // new_window_requested may call open_popup before it returns, which sets m_created. Clearing it
  // first keeps an earlier signal's view from being returned when this request opens nothing; the
  // null then tells the engine that no window was made.
  tools.m_created = nullptr;
  guarded("opening a new window failed", [&] {
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    tools.m_events.new_window_requested(uri ? uri : "", tools.m_popups.size());
  });
  return tools.m_created ? GTK_WIDGET(tools.m_created) : nullptr;
}

void PageTools::show_find_bar() {
  gtk_widget_show(m_bar);
  gtk_widget_grab_focus(m_entry);
  // An end of -1 means the end of the text: the previous search is selected whole, and typing
  // replaces it.
  gtk_editable_select_region(GTK_EDITABLE(m_entry), 0, -1);
}

void PageTools::hide_find_bar() {
  gtk_widget_hide(m_bar);
  gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void PageTools::find(const std::string& text) {
  // Searching highlights and selects matches but does not give their total, so a separate count
  // runs for the same text and options. Its result comes later through on_counted_matches.
  // G_MAXUINT sets no practical limit on either.
  webkit_find_controller_search(m_finder, text.c_str(), kFindOptions, G_MAXUINT);
  webkit_find_controller_count_matches(m_finder, text.c_str(), kFindOptions, G_MAXUINT);
}

void PageTools::find_step(FindStep step) {
  if (step == FindStep::next) {
    webkit_find_controller_search_next(m_finder);
  } else {
    webkit_find_controller_search_previous(m_finder);
  }
}

void PageTools::stop_finding() { webkit_find_controller_search_finish(m_finder); }

void PageTools::show_find_status(const std::string& text) { gtk_label_set_text(GTK_LABEL(m_status), text.c_str()); }

void PageTools::on_counted_matches(WebKitFindController*, guint count, gpointer self) noexcept {
  guarded("showing the match count failed", [&] { static_cast<PageTools*>(self)->m_events.matches_counted(count); });
}

void PageTools::on_text_changed(GtkEditable* entry, gpointer self) noexcept {
  guarded("finding in the page failed", [&] {
    static_cast<PageTools*>(self)->m_events.find_text_changed(gtk_entry_get_text(GTK_ENTRY(entry)));
  });
}

void PageTools::on_previous(GtkButton*, gpointer self) noexcept {
  guarded("finding in the page failed", [&] { static_cast<PageTools*>(self)->m_events.find_step(FindStep::previous); });
}

void PageTools::on_next(GtkButton*, gpointer self) noexcept {
  guarded("finding in the page failed", [&] { static_cast<PageTools*>(self)->m_events.find_step(FindStep::next); });
}

void PageTools::on_close(GtkButton*, gpointer self) noexcept {
  guarded("closing the find bar failed", [&] { static_cast<PageTools*>(self)->m_events.close_find_bar(); });
}

}  // namespace quorix::shell::gtk

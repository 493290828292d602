// A window that offers one file to drag, as a file manager does: the end-to-end test of
// file drops drags it onto the client with real pointer input. Prints "accepted" when a
// drop target took the file and "refused" when the drag ended without one, then exits.
// usage: quorix_drag_source FILE_URI
#include <gtk/gtk.h>

#include <cstdio>

namespace {

struct Drag {
  gchar* uri;
  bool refused = false;
};

void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer drag) {
  gchar* uris[] = {static_cast<Drag*>(drag)->uri, nullptr};
  gtk_selection_data_set_uris(data, uris);
}

gboolean on_failed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer drag) {
  static_cast<Drag*>(drag)->refused = true;
  return TRUE;  // no animation of the file going back
}

void on_end(GtkWidget*, GdkDragContext*, gpointer drag) {
  std::printf("%s\n", static_cast<Drag*>(drag)->refused ? "refused" : "accepted");
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(&argc, &argv)) return 2;
  Drag drag{.uri = argv[1]};
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 150);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("dropped.txt"));
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry files{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &files, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), &drag);
  g_signal_connect(area, "drag-failed", G_CALLBACK(on_failed), &drag);
  g_signal_connect(area, "drag-end", G_CALLBACK(on_end), &drag);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

// The smallest WebKitGTK program that shows a page: one window, one web view, default
// settings. The benchmarks compare the client's start-up time and memory with it.
//
// With --floor it also answers the cheapest page calls this engine allows, the yardstick
// for the bridge's round trips (pages/floor.html):
// - the custom scheme "floor", registered as the client registers its own, whose handler
//   reads each request's body and answers with a fixed small body from memory;
// - the script message handler "floor", which reads each message and evaluates a one-line
//   script back.
// usage: minimal_web_view [--floor] URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstring>

namespace {

constexpr const char* kFloor = "floor";
constexpr char kReply[] = R"("refused")";
constexpr char kAnswer[] = "window.__floor_answer()";

/// Reads what is left of `body`: a handler sees every byte of the request.
void drain(GInputStream* body) {
  static std::array<char, 64 * 1024> chunk;
  while (g_input_stream_read(body, chunk.data(), chunk.size(), nullptr, nullptr) > 0) {
  }
}

void on_floor_request(WebKitURISchemeRequest* request, gpointer) {
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    drain(body);
    g_object_unref(body);
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(kReply, sizeof kReply - 1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kReply - 1);
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  // What the engine asks of a cross-origin answer, preflights included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_floor_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  g_bytes_unref(jsc_value_to_string_as_bytes(webkit_javascript_result_get_js_value(result)));
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), kAnswer, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

GtkWidget* floor_web_view() {
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kFloor);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kFloor);
  webkit_web_context_register_uri_scheme(context, kFloor, &on_floor_request, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, kFloor);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  g_signal_connect(content, "script-message-received::floor", G_CALLBACK(&on_floor_message), view);
  g_object_unref(content);
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  const bool floor = argc == 3 && std::strcmp(argv[1], "--floor") == 0;
  if ((argc != 2 && !floor) || !gtk_init_check(&argc, &argv)) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal");
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  GtkWidget* view = floor ? floor_web_view() : webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

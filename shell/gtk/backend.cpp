#include "shell/gtk/backend.hpp"

#include <gtk/gtk.h>

#include <exception>
#include <iostream>

namespace quorix::shell::gtk {

GtkBackend::~GtkBackend() {
  m_sink = nullptr;
  m_windows.clear();
  const std::lock_guard lock(m_wake_up_mutex);
  if (m_wake_up_source != 0) g_source_remove(m_wake_up_source);
}

Expected<void> GtkBackend::prepare() {
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("cannot open a display: GTK could not be initialised (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  m_queue.emplace([this] { wake_up(); });
  return {};
}

void GtkBackend::run(EventSink& sink) {
  m_sink = &sink;
  m_quit = false;
  // The ready event comes from inside the loop, once it dispatches.
  g_idle_add(&GtkBackend::on_started, this);
  gtk_main();
  m_sink = nullptr;
}

gboolean GtkBackend::on_started(gpointer self) noexcept {
  auto& backend = *static_cast<GtkBackend*>(self);
  try {
    if (backend.m_sink) backend.m_sink->on_ready();
  } catch (...) {
    std::cerr << "the ready event failed" << std::endl;
  }
  return G_SOURCE_REMOVE;
}

void GtkBackend::quit() {
  // The loop still dispatches the rest of its current iteration; the flag keeps posted
  // work from running there.
  m_quit = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkBackend::post(std::function<void()> work) { m_queue->post(std::move(work)); }

void GtkBackend::wake_up() noexcept {
  // Held while the source is added, so its dispatch cannot clear the id before it is
  // stored.
  const std::lock_guard lock(m_wake_up_mutex);
  m_wake_up_source = m_idle_add(&GtkBackend::on_woken, this);
}

gboolean GtkBackend::on_woken(gpointer self) noexcept {
  auto& backend = *static_cast<GtkBackend*>(self);
  {
    const std::lock_guard lock(backend.m_wake_up_mutex);
    backend.m_wake_up_source = 0;
  }
  backend.m_queue->run([&backend] { return backend.m_quit; });
  return G_SOURCE_REMOVE;
}

Expected<void> GtkBackend::create_window(const context::WindowDefinition& window, const context::Icon& icon,
                                         WebViewSetup setup) {
  if (m_windows.contains(window.label)) return fail("a window labelled \"" + window.label + "\" already exists");
  auto web_view = std::make_unique<WebView>(std::move(setup), *m_queue);
  m_windows.emplace(window.label, std::make_unique<Window>(window, icon, std::move(web_view), static_cast<WindowEvents&>(*this)));
  return {};
}

Expected<void> GtkBackend::evaluate_script(std::string_view label, std::string script) {
  auto found = m_windows.find(label);
  if (found == m_windows.end()) return fail("web view \"" + std::string(label) + "\" no longer exists");
  found->second->web_view().evaluate(script);
  return {};
}

bool GtkBackend::close_requested(std::string_view label) { return !m_sink || m_sink->on_close_requested(label); }

void GtkBackend::destroyed(std::string_view label) {
  auto found = m_windows.find(label);
  if (found == m_windows.end()) return;
  // Kept alive until the sink has heard of it: this runs inside the window's own destroy signal.
  auto window = std::move(found->second);
  m_windows.erase(found);
  if (m_sink) m_sink->on_destroyed(window->label());
}

}  // namespace quorix::shell::gtk

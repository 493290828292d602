#pragma once

#include <glib.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/backend.hpp"
#include "shell/gtk/window.hpp"
#include "shell/work_queue.hpp"

namespace quorix::shell::gtk {

/// The Linux desktop backend: GTK 3 windows holding WebKitGTK web views, with the GTK
/// main loop as the run loop. Unless said otherwise, calls are UI thread only (the thread
/// that called `prepare`).
class GtkBackend final : public Backend, private WindowEvents {
 public:
  /// The call that adds the loop's wake-up, an idle source on the default main context
  /// (g_idle_add; tests count its calls).
  using IdleAddFunction = guint (*)(GSourceFunc, gpointer);

  explicit GtkBackend(IdleAddFunction idle_add = &g_idle_add) : m_idle_add(idle_add) {}
  /// Destroys the windows still open, without reporting them.
  ~GtkBackend() override;

  /// Connects to the display. Fails when GTK cannot be initialised (no display).
  Expected<void> prepare() override;
  void run(EventSink& sink) override;
  void quit() override;
  /// Any thread, once `prepare` has succeeded.
  void post(std::function<void()> work) override;
  Expected<void> create_window(const context::WindowDefinition& window, const context::Icon& icon,
                               WebViewSetup setup) override;
  Expected<void> evaluate_script(std::string_view label, std::string script) override;

 private:
  bool close_requested(std::string_view label) override;
  void destroyed(std::string_view label) override;
  static gboolean on_started(gpointer self) noexcept;
  /// Any thread.
  void wake_up() noexcept;
  static gboolean on_woken(gpointer self) noexcept;

  IdleAddFunction m_idle_add;
  std::mutex m_wake_up_mutex;
  /// Guarded by m_wake_up_mutex: the idle source of the wake-up on its way, or 0.
  guint m_wake_up_source = 0;
  /// Made by `prepare`, on the UI thread.
  std::optional<WorkQueue> m_queue;
  EventSink* m_sink = nullptr;
  bool m_quit = false;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> m_windows;
};

}  // namespace quorix::shell::gtk

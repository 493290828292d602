#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/backend.hpp"
#include "shell/gtk/ui_queue.hpp"
#include "shell/gtk/window.hpp"

namespace quorix::shell::gtk {

/// The Linux desktop backend: GTK 3 windows holding WebKitGTK web views, with the GTK
/// main loop as the run loop. Unless said otherwise, calls are UI thread only (the thread
/// that called `prepare`).
class GtkBackend final : public Backend, private WindowEvents {
 public:
  GtkBackend() = default;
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

  std::optional<UiQueue> m_queue;
  EventSink* m_sink = nullptr;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> m_windows;
};

}  // namespace quorix::shell::gtk

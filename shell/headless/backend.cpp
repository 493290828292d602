/*
 * Runs a shell without a display: windows are map entries, and a loop sleeps on a condition
 * variable until the work queue wakes it. Posted work, page messages and requests then act on
 * those entries and report to the sink. Only the wake-up flag is guarded by the mutex; the
 * windows, the sink and the quit flag belong to the loop's thread.
 */
#include "shell/headless/backend.hpp"

#include <iostream>

#include "bridge/http_responder.hpp"
#include "shell/own_view.hpp"

namespace quorix::shell {

Expected<void> HeadlessBackend::prepare() {
  if (m_options.prepare_failure) return fail(*m_options.prepare_failure);
  return {};
}

// Clears an earlier quit before calling on_ready, so a quit from within on_ready ends the loop
// without a wait. The sink is held only until this returns, and request_close needs it.
void HeadlessBackend::run(EventSink& sink) {
  m_sink = &sink;
  m_quit = false;
  sink.on_ready();
  while (!m_quit) {
    wait_for_wake_up();
    m_queue.run([this] { return m_quit; });
  }
  m_sink = nullptr;
}

// Only sets the flag and wakes nothing, so it has to be called from on_ready or from work the loop
// is running.
void HeadlessBackend::quit() { m_quit = true; }

void HeadlessBackend::post(std::function<void()> work) { m_queue.post(std::move(work)); }

// The flag is set under the lock so that a wake-up arriving just before the loop sleeps is not
// lost. Several wake-ups before the loop runs merge into one.
void HeadlessBackend::wake_up() {
  if (m_options.on_wake_up) m_options.on_wake_up();
  {
    const std::lock_guard lock(m_mutex);
    m_wake_up_pending = true;
  }
  m_woken.notify_one();
}

// Clears the flag before the queue is run, so a wake-up during that run causes another pass.
void HeadlessBackend::wait_for_wake_up() {
  std::unique_lock lock(m_mutex);
  m_woken.wait(lock, [this] { return m_wake_up_pending; });
  m_wake_up_pending = false;
}

Expected<void> HeadlessBackend::create_window(const context::WindowDefinition& window, const context::Icon&,
                                              WebViewSetup setup) {
  if (m_options.window_failure) return fail(*m_options.window_failure);
  if (m_windows.contains(window.label)) return fail("a window labelled \"" + window.label + "\" already exists");
  if (m_options.close_windows_when_idle) {
    std::cout << "headless shell: opened window \"" << window.label << "\" titled \"" << window.title
              << "\" at " << setup.start_url << std::endl;
    // Posted, not called directly, because the window is not in the map yet; the label is copied
    // for the later run.
    post([this, label = window.label] { request_close(label); });
  }
  auto requests = RequestTable::create([this](std::function<void()> work) { post(std::move(work)); });
  // Reads the start URL before the next line moves the setup away.
  auto web_view = std::make_unique<HeadlessWebView>(setup.start_url);
  m_windows.emplace(window.label, Window{window, std::move(setup), {}, std::move(requests), std::move(web_view)});
  return {};
}

Expected<void> HeadlessBackend::evaluate_script(std::string_view label, std::string script) {
  auto* target = window(label);
  if (!target) return fail("web view \"" + std::string(label) + "\" no longer exists");
  if (m_options.on_evaluate) m_options.on_evaluate(label, script);
  target->evaluated_scripts.push_back(std::move(script));
  return {};
}

// Ignores an unknown label. The entry is erased before on_destroyed, so the sink no longer finds
// the window when it is told.
void HeadlessBackend::request_close(std::string_view label) {
  auto found = m_windows.find(label);
  if (found == m_windows.end() || !m_sink->on_close_requested(label)) return;
  // Copied because erasing the entry frees its key.
  const std::string closed = found->first;
  m_windows.erase(found);
  if (m_options.close_windows_when_idle) std::cout << "headless shell: closed window \"" << closed << "\"" << std::endl;
  m_sink->on_destroyed(closed);
}

void HeadlessBackend::post_message(std::string_view label, const PostedValue& posted) {
  auto* target = window(label);
  if (!target) return;
  // A copy: the handler may close the window that holds it.
  const MessageHandler handler = target->setup.on_message;
  // The script goes by label, so if the handler has closed the window, the lookup fails and the
  // script is dropped.
  take_in_posted_value(posted, handler, [&](const std::string& script) { (void)evaluate_script(label, script); });
}

// The pointer stays good while other windows come and go, until this entry is erased.
HeadlessBackend::Window* HeadlessBackend::window(std::string_view label) {
  auto found = m_windows.find(label);
  return found == m_windows.end() ? nullptr : &found->second;
}

Expected<std::shared_ptr<RequestOutcome>> HeadlessBackend::deliver_request(std::string_view label,
                                                                           std::string_view scheme,
                                                                           bridge::HttpRequest request, int refusals) {
  auto* target = window(label);
  if (!target) return fail("web view \"" + std::string(label) + "\" no longer exists");
  const auto protocol = target->setup.protocols.find(scheme);
  if (protocol == target->setup.protocols.end()) return fail("no protocol \"" + std::string(scheme) + "\"");
  auto outcome = std::make_shared<RequestOutcome>();
  // Added to the table before the origin check, so a refused request is ended the same way as an
  // answered one.
  auto respond = target->requests->add(std::make_unique<HeadlessRequest>(outcome, refusals));
  if (auto refusal = foreign_view_refusal(request)) {
    respond(std::move(*refusal));
    return outcome;
  }
  bridge::handle_request(protocol->second, std::move(request), std::move(respond));
  return outcome;
}

}  // namespace quorix::shell

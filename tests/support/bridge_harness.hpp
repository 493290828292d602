#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "access/page_library_names.hpp"
#include "shell/application.hpp"
#include "shell/headless/backend.hpp"
#include "tests/support/probe_plugin.hpp"

namespace quorix::testing {

/// The application's own origin in these tests, and a page of it.
inline constexpr std::string_view kAppOrigin = "https://erp.example.test";
inline constexpr std::string_view kAppPage = "https://erp.example.test/orders";

/// Header fields of a request in order; a field given as nullopt is left out.
using HeaderList = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// A POST to the invoke endpoint at `path` ("/" + percent-encoded command key) with every
/// header a well-formed call carries, the fields of `changes` replacing (or, as nullopt,
/// removing) those of the same name or adding new ones.
inline bridge::HttpRequest invoke_post(std::string_view path, std::string_view key, const HeaderList& changes = {},
                                       std::string body = "{}") {
  HeaderList fields = {{"Origin", std::string(kAppOrigin)},
                       {std::string(names::kCallbackHeader), "1"},
                       {std::string(names::kErrorHeader), "2"},
                       {std::string(names::kInvokeKeyHeader), std::string(key)},
                       {"Content-Type", "application/json"}};
  for (const auto& [name, value] : changes) {
    auto same = std::find_if(fields.begin(), fields.end(),
                             [&](const auto& field) { return bridge::header_name_equals(field.first, name); });
    if (same != fields.end()) same->second = value;
    else fields.emplace_back(name, value);
  }
  bridge::HttpRequest request{.method = "POST", .url = "http://ipc.localhost" + std::string(path), .headers = {},
                              .body = std::move(body)};
  for (const auto& [name, value] : fields) {
    if (value) request.headers.append(name, *value);
  }
  return request;
}

/// The client on the headless backend with the whole bridge wired in, the probe facility
/// registered and granted, and the application at kAppOrigin. Tests drive it in steps:
/// each step runs on the UI thread after everything the steps before it queued (reply
/// scripts, posted work); after the last step the main window closes and the loop ends.
class BridgeHarness {
 public:
  /// `extra_windows` are created next to "main", each labelled as given.
  explicit BridgeHarness(std::vector<std::string> extra_windows = {}) {
    auto probe = std::make_unique<ProbePlugin>();
    m_probe = probe.get();
    shell::Builder builder;
    builder.register_plugin(std::move(probe));
    m_key = builder.invoke_key();

    auto context = context::build_app_context({});
    context.config.build.frontend_dist = *url::Url::parse(std::string(kAppOrigin) + "/");
    context.authority = std::move(access::AccessAuthority::build(probe_grants())).value();
    for (auto& label : extra_windows) {
      auto window = context::main_window();
      window.label = std::move(label);
      context.config.windows.push_back(std::move(window));
    }
    m_application = std::move(shell::Application::build(std::move(builder), std::move(context), m_backend)).value();
  }

  using Step = std::function<void()>;

  /// Runs the loop through `steps`, then closes every window; expects exit status 0.
  void run(std::vector<Step> steps) {
    m_pending.assign(steps.begin(), steps.end());
    std::function<void()> next = [&] {
      if (m_pending.empty()) {
        for (const auto& label : m_application->window_labels()) m_backend.request_close(label);
        return;
      }
      auto step = std::move(m_pending.front());
      m_pending.pop_front();
      step();
      m_backend.post(next);
    };
    m_backend.post(next);
    EXPECT_EQ(m_application->run({}), 0);
  }

  /// A step that lets the loop run until `ready` holds (work finishing on other threads
  /// queues its scripts meanwhile), giving up with a test failure after about ten
  /// seconds.
  Step until(std::function<bool()> ready, int attempts_left = 10000) {
    return [this, ready = std::move(ready), attempts_left] {
      if (ready()) return;
      if (attempts_left == 0) {
        ADD_FAILURE() << "the awaited condition never held";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      m_pending.push_front(until(ready, attempts_left - 1));
    };
  }

  /// Hands `request` to the "ipc" protocol of the web view `label`. The future becomes
  /// ready with the response; it holds std::future_error (broken promise) when the call
  /// was dropped without a response. UI thread (inside a step).
  std::future<bridge::HttpResponse> send(bridge::HttpRequest request, std::string_view label = "main") {
    return send_to(protocol(label, names::kIpcProtocol), std::move(request));
  }

  /// Hands `request` to a protocol handler kept from earlier (a web view since closed).
  static std::future<bridge::HttpResponse> send_to(const shell::ProtocolHandler& handler,
                                                   bridge::HttpRequest request) {
    auto promise = std::make_shared<std::promise<bridge::HttpResponse>>();
    auto future = promise->get_future();
    // The promise lives in the responder alone: dropping it unanswered breaks it.
    handler(std::move(request), [promise = std::move(promise)](bridge::HttpResponse response) {
      promise->set_value(std::move(response));
    });
    return future;
  }

  /// Posts `text` through the message channel of the web view `label`, as the document
  /// at `document_url`. UI thread (inside a step).
  void post_message(std::string_view text, std::string_view document_url = kAppPage,
                    std::string_view label = "main") {
    window(label).setup.on_message(text, document_url);
  }

  const shell::ProtocolHandler& protocol(std::string_view label, std::string_view scheme) {
    return window(label).setup.protocols.find(scheme)->second;
  }

  /// The scripts evaluated so far in the web view `label`. UI thread.
  const std::vector<std::string>& scripts(std::string_view label = "main") { return window(label).evaluated_scripts; }

  shell::HeadlessBackend::Window& window(std::string_view label) {
    auto* found = m_backend.window(label);
    if (!found) throw std::logic_error("no window " + std::string(label));
    return *found;
  }

  const std::string& key() const { return m_key; }
  shell::Application& application() { return *m_application; }
  shell::HeadlessBackend& backend() { return m_backend; }
  ProbePlugin& probe() { return *m_probe; }

 private:
  shell::HeadlessBackend m_backend;
  std::string m_key;
  ProbePlugin* m_probe = nullptr;
  std::unique_ptr<shell::Application> m_application;
  std::deque<Step> m_pending;
};

/// The response in `future` if it is ready now; nullopt when none came (yet).
inline std::optional<bridge::HttpResponse> response_now(std::future<bridge::HttpResponse>& future) {
  if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::nullopt;
  }
}

/// Whether the call behind `future` was dropped: its responder was released unanswered.
inline bool dropped(std::future<bridge::HttpResponse>& future) {
  if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  try {
    future.get();
    return false;
  } catch (const std::future_error& error) {
    return error.code() == std::future_errc::broken_promise;
  }
}

}  // namespace quorix::testing

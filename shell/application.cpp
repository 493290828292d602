#include "shell/application.hpp"

#include <cassert>

#include "bridge/asset_protocol.hpp"
#include "bridge/http_responder.hpp"
#include "bridge/invoke_body_rule.hpp"
#include "bridge/invoke_endpoint.hpp"
#include "access/page_library_names.hpp"
#include "bridge/web_message.hpp"
#include "context/data_folder.hpp"
#include "context/origins.hpp"
#include "shell/browser_arguments.hpp"
#include "shell/builtin_facilities.hpp"
#include "shell/setup_failure.hpp"
#include "shell/web_view_settings.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::shell {

Expected<std::unique_ptr<Application>> Application::build(Builder builder, context::AppContext context,
                                                           Backend& backend) {
  if (auto prepared = backend.prepare(); !prepared) return fail(prepared.error());
  return std::unique_ptr<Application>(new Application(std::move(builder), std::move(context), backend));
}

Application::Application(Builder builder, context::AppContext context, Backend& backend)
    : m_backend(backend),
      m_context(std::move(context)),
      m_invoke_key(std::move(builder.m_invoke_key)),
      m_plugins(std::move(builder.m_plugins)),
      m_builtin_facilities(make_builtin_facilities()),
      m_channels([this](std::string_view label, std::string script) {
        return evaluate_script(label, std::move(script));
      }),
      m_channel_facility(m_channels),
      m_page_scripts(m_invoke_key, std::move(builder.m_page_os_name), m_context.config.security.freeze_prototype,
                     m_context.pattern),
      m_ui_thread(std::this_thread::get_id()),
      m_tasks(default_worker_count()) {
  // Facilities, and their page scripts, in registration order: the program's plug-ins,
  // the shell's own, and last the channel facility, which has no page script.
  std::vector<bridge::Facility*> facilities;
  for (const auto& plugin : m_plugins) {
    facilities.push_back(plugin.get());
    if (auto script = plugin->page_script()) m_facility_scripts.push_back(*std::move(script));
  }
  for (const auto& facility : m_builtin_facilities) {
    facilities.push_back(facility.get());
    if (auto script = m_page_scripts.core_facility_script(facility->name())) {
      m_facility_scripts.push_back(*std::move(script));
    }
  }
  facilities.push_back(&m_channel_facility);
  // The table of application protocols is empty: the program registers none.
  m_dispatcher = std::make_unique<bridge::Dispatcher>(
      m_invoke_key, *m_context.authority, std::move(facilities), std::move(builder.m_application_handler),
      std::set<std::string, std::less<>>{}, bridge::CallServices{.tasks = m_tasks, .channels = m_channels});
}

Application::~Application() = default;

int Application::run(RunCallback callback) {
  assert_ui_thread();
  m_callback = std::move(callback);
  m_backend.run(*this);
  if (m_failure) std::rethrow_exception(m_failure);
  notify({.kind = RunEvent::Kind::exit});
  for (auto* facility : m_dispatcher->facilities()) facility->on_exit();
  return m_exit_status;
}

void Application::post(std::function<void()> work) { m_backend.post(std::move(work)); }

Expected<void> Application::evaluate_script(std::string_view label, std::string script) {
  if (!web_view_exists(label)) return fail("web view \"" + std::string(label) + "\" no longer exists");
  post([this, label = std::string(label), script = std::move(script)]() mutable {
    // Fire and forget: a web view closed while the script waited is not a failure.
    (void)m_backend.evaluate_script(label, std::move(script));
  });
  return {};
}

bool Application::web_view_exists(std::string_view label) const {
  // Every window holds one web view with the window's label.
  std::lock_guard lock(m_windows_mutex);
  return m_windows.contains(label);
}

std::vector<std::string> Application::window_labels() const {
  assert_ui_thread();
  std::lock_guard lock(m_windows_mutex);
  return {m_windows.begin(), m_windows.end()};
}

void Application::on_ready() {
  guarded([this] {
    notify({.kind = RunEvent::Kind::ready});
    for (const auto& window : m_context.config.windows) {
      if (window.create) create_window(window);
    }
  });
}

bool Application::on_close_requested(std::string_view label) {
  // Nothing in this application holds a close back: the run callback only observes it.
  guarded([&] { notify({.kind = RunEvent::Kind::close_requested, .label = label}); });
  return true;
}

void Application::on_destroyed(std::string_view label) {
  guarded([&] {
    bool last_window_closed = false;
    {
      std::lock_guard lock(m_windows_mutex);
      if (auto found = m_windows.find(label); found != m_windows.end()) m_windows.erase(found);
      last_window_closed = m_windows.empty();
    }
    notify({.kind = RunEvent::Kind::destroyed, .label = label});
    if (last_window_closed) request_exit(std::nullopt);
  });
}

void Application::create_window(const context::WindowDefinition& window) {
  const auto app_url = context::application_url(m_context.config, window.use_https_scheme);
  const auto start_url = context::start_url(window, app_url);
  if (!start_url) throw SetupFailure(start_url.error());
  auto created = m_backend.create_window(window, m_context.default_icon, web_view_setup(window, app_url, *start_url));
  if (!created) throw SetupFailure(created.error());
  std::lock_guard lock(m_windows_mutex);
  m_windows.insert(window.label);
}

WebViewSetup Application::web_view_setup(const context::WindowDefinition& window, const url::Url& app_url,
                                        const url::Url& start_url) {
  WebViewSetup setup;
  setup.start_url = start_url.href();
  setup.data_folder = context::browsing_data_folder(window, m_context.config.identity.identifier);
  auto settings = web_view_settings(window);
  if (!settings) throw SetupFailure(settings.error());
  setup.settings = std::move(settings).value();
  setup.browser_arguments = browser_arguments(setup.settings);
  // Each window holds one web view, labelled like the window.
  setup.init_scripts = m_page_scripts.for_web_view(
      {.window_label = window.label, .web_view_label = window.label, .use_https_scheme = window.use_https_scheme},
      m_facility_scripts);
  add_bridge(setup, window, app_url);
  return setup;
}

void Application::add_bridge(WebViewSetup& setup, const context::WindowDefinition& window, const url::Url& app_url) {
  // Every window holds one web view, labelled like the window.
  const bridge::CallSource source{.window = window.label, .web_view = window.label, .app_url = app_url};
  auto alive = [this, label = window.label] { return web_view_exists(label); };
  auto evaluate = [this](std::string_view label, std::string script) {
    return evaluate_script(label, std::move(script));
  };

  auto endpoint = std::make_shared<const bridge::InvokeEndpoint>(*m_dispatcher, source, alive);
  add_protocol(
      setup, names::kIpcProtocol,
      [endpoint](bridge::HttpRequest request, ProtocolResponder respond) {
        endpoint->handle(std::move(request), std::move(respond));
      },
      [key = m_invoke_key](const bridge::HttpRequest& head) { return bridge::invoke_endpoint_reads_body(head, key); });

  // Assets are answered by method and path, readable by the web view that asked, at the
  // origin it has at that time: after a navigation elsewhere that is no longer the start
  // URL's.
  add_protocol(
      setup, names::kAssetProtocol,
      [this](bridge::HttpRequest request, ProtocolResponder respond) {
        respond(bridge::answer_asset_request(m_context.assets, request, bridge::requesting_web_view_origin(request)));
      },
      [](const bridge::HttpRequest&) { return false; });

  // The endpoint catches its own failures: a message the host fails on is reported in
  // the page, and the loop goes on.
  auto messages = std::make_shared<const bridge::WebMessageEndpoint>(*m_dispatcher, source, alive, evaluate, m_channels);
  setup.on_message = [messages](std::string_view message, std::string_view document_url) {
    messages->handle(message, document_url);
  };
}

void Application::add_protocol(WebViewSetup& setup, std::string_view scheme, ProtocolHandler handler,
                               BodyRule reads_body) {
  // What a page sends never ends the client: a request the host fails on is answered
  // "internal error", and the loop goes on. The rule is applied here as well as by the
  // backends that skip reading such bodies, so every backend answers alike.
  setup.protocols.emplace(
      scheme, [handler = std::move(handler), reads_body](bridge::HttpRequest request, ProtocolResponder respond) {
        if (!reads_body(request)) request.body.clear();
        bridge::handle_request(handler, std::move(request), std::move(respond));
      });
  setup.body_rules.emplace(scheme, std::move(reads_body));
}

void Application::request_exit(std::optional<int> exit_code) {
  const auto event = notify({.kind = RunEvent::Kind::exit_requested, .exit_code = exit_code});
  if (event.prevent_exit) return;
  m_exit_status = exit_code.value_or(0);
  m_backend.quit();
}

RunEvent Application::notify(RunEvent event) {
  if (m_callback) m_callback(event);
  return event;
}

template <class Handler>
void Application::guarded(Handler&& handler) noexcept {
  // A failure must not unwind through the platform's event dispatch: hold it, end the
  // loop, and re-raise it on the main thread once the loop has returned.
  try {
    handler();
  } catch (...) {
    if (!m_failure) m_failure = std::current_exception();
    m_backend.quit();
  }
}

void Application::assert_ui_thread() const noexcept {
  assert(std::this_thread::get_id() == m_ui_thread && "UI thread only");
}

}  // namespace quorix::shell

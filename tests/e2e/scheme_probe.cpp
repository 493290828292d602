// The GTK backend's custom-protocol layer against a real WebKitGTK web view, with
// handlers that go wrong in the ways the client's own are guarded against, so that what
// the GTK layer itself does about them shows: a handler that throws, one that drops its
// responder, and answers and drops from another thread; and one that echoes what it
// read of a body, for bodies of every size. The page at URL fetches each
// case from the "probe" scheme and reports what came back (e2e.py).
// usage: quorix_scheme_probe URL
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/http_reply.hpp"
#include "context/window_definition.hpp"
#include "shell/gtk/backend.hpp"

namespace {

using namespace quorix;

constexpr auto kLater = std::chrono::milliseconds(200);

/// Answers a request for the "probe" scheme by its path; see the cases below.
class ProbeProtocol {
 public:
  void handle(bridge::HttpRequest request, bridge::HttpResponder respond) {
    const std::string_view path = std::string_view(request.url).substr(std::string_view("probe://localhost").size());
    if (path == "/fault") throw std::runtime_error("the probe handler's fault");
    if (path == "/drop") return;
    if (path == "/echo") {
      // The body's size and FNV-1a hash: the page checks that every byte arrived.
      std::uint32_t hash = 2166136261u;
      for (const char byte : request.body) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
      return respond(bridge::text_response(200, std::to_string(request.body.size()) + ":" + std::to_string(hash)));
    }
    if (path == "/worker") {
      m_workers.emplace_back([respond] { respond(bridge::text_response(200, "from a worker")); });
      return;
    }
    if (path == "/worker-drop") {
      // Dropped once the engine's callback has returned, so that the last reference to
      // the request goes on this thread.
      m_workers.emplace_back([respond = std::move(respond)] { std::this_thread::sleep_for(kLater); });
      return;
    }
    respond(bridge::text_response(404, "no such case"));
  }

 private:
  /// Joined when the probe ends, before the backend whose queue they post to.
  std::vector<std::jthread> m_workers;
};

class Sink final : public shell::EventSink {
 public:
  Sink(shell::Backend& backend, std::string url) : m_backend(backend), m_url(std::move(url)) {}

  void on_ready() override {
    shell::WebViewSetup setup;
    setup.start_url = m_url;
    setup.settings.private_browsing = true;
    setup.protocols.emplace("probe", [this](bridge::HttpRequest request, bridge::HttpResponder respond) {
      m_protocol.handle(std::move(request), std::move(respond));
    });
    if (!m_backend.create_window(context::main_window(), {}, std::move(setup))) m_backend.quit();
  }
  bool on_close_requested(std::string_view) override { return true; }
  void on_destroyed(std::string_view) override { m_backend.quit(); }

 private:
  shell::Backend& m_backend;
  std::string m_url;
  ProbeProtocol m_protocol;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  shell::gtk::GtkBackend backend;
  if (!backend.prepare()) return 2;
  Sink sink(backend, argv[1]);
  backend.run(sink);
  return 0;
}

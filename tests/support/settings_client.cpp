// The client with the web-view settings that the main window leaves off turned on: a
// background colour, private browsing and zoom keys. Everything else is the client's own.
// Built for both backends: the end-to-end tests (tests/e2e/e2e.py) zoom it with real input,
// the stand-in runtime's (tests/windows/standin/client.test.mjs) check what the runtime is
// asked for and what the page then shows.
#include "context/app_context.hpp"
#include "src/platform.hpp"
#include "src/startup.hpp"

namespace {

quorix::context::AppContext context_with_settings(quorix::context::AssetTable assets) {
  auto context = quorix::context::build_app_context(std::move(assets));
  auto& window = context.config.windows.front();
  window.background_color = quorix::context::Color{.red = 0x12, .green = 0x34, .blue = 0x56, .alpha = 255};
  window.incognito = true;
  window.zoom_hotkeys_enabled = true;
  return context;
}

}  // namespace

int main() { quorix::start({.build_context = context_with_settings, .make_backend = quorix::make_platform_backend}); }

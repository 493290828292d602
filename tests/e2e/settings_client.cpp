// The client with the web-view settings that the main window leaves off turned on: zoom
// keys and a background colour. Everything else is the client's own (e2e.py checks what the
// page then sees of real input).
#include "context/app_context.hpp"
#include "src/platform.hpp"
#include "src/startup.hpp"

namespace {

quorix::context::AppContext context_with_settings(quorix::context::AssetTable assets) {
  auto context = quorix::context::build_app_context(std::move(assets));
  auto& window = context.config.windows.front();
  window.zoom_hotkeys_enabled = true;
  window.background_color = quorix::context::Color{.red = 0x12, .green = 0x34, .blue = 0x56, .alpha = 255};
  return context;
}

}  // namespace

int main() { quorix::start({.build_context = context_with_settings, .make_backend = quorix::make_platform_backend}); }

#include "shell/headless/backend.hpp"
#include "src/platform.hpp"

namespace quorix {

// Without a display to show them in, windows close once the application is idle, so the
// program ends by itself.
std::unique_ptr<shell::Backend> make_platform_backend() {
  return std::make_unique<shell::HeadlessBackend>(shell::HeadlessBackend::Options{.close_windows_when_idle = true});
}

}  // namespace quorix

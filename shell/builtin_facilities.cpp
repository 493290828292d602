/*
 * Builds the built-in facilities as placeholders that differ only in name.
 */
#include "shell/builtin_facilities.hpp"

namespace quorix::shell {

std::vector<std::unique_ptr<bridge::Facility>> make_builtin_facilities() {
  std::vector<std::unique_ptr<bridge::Facility>> facilities;
  // The order here becomes the order of the returned vector.
  for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
    facilities.push_back(std::make_unique<bridge::UnhandledFacility>(name));
  }
  return facilities;
}

}  // namespace quorix::shell

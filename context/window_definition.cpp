/*
 * Overrides the size, minimum size, title and maximized state; other fields, such as the
 * "index.html" address, keep their defaults.
 */
#include "context/window_definition.hpp"

namespace quorix::context {

WindowDefinition main_window() {
  WindowDefinition window;
  window.width = 1100;
  window.height = 720;
  window.min_width = 900;
  window.min_height = 600;
  window.title = "Quorix";
  window.maximized = true;
  return window;
}

}  // namespace quorix::context

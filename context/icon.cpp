#include "context/icon.hpp"

namespace quorix::embedded {
// Generated at build time from the 16 x 16 icon image.
extern const std::uint32_t default_window_icon_width;
extern const std::uint32_t default_window_icon_height;
extern const std::span<const std::uint8_t> default_window_icon;
}  // namespace quorix::embedded

namespace quorix::context {

Icon default_window_icon() {
  return {.width = embedded::default_window_icon_width,
          .height = embedded::default_window_icon_height,
          .rgba = embedded::default_window_icon};
}

}  // namespace quorix::context

#pragma once

#include <cstdint>
#include <span>

namespace quorix::context {

/// An RGBA image: rows top to bottom, pixels left to right, 4 bytes each, alpha not
/// premultiplied. The pixels are static data that the icon borrows.
struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

/// The 16 x 16 icon that every window without an icon of its own shows. Its pixels are
/// decoded at build time from the executable's 16 x 16 icon image, so the two never differ.
Icon default_window_icon();

}  // namespace quorix::context

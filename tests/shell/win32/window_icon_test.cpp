/*
 * Checks make_window_icon both ways: a valid RGBA source must come back from the system with the
 * same pixels in BGRA order, and a source whose byte count disagrees with its width and height
 * must be refused with a fixed error text. The helper reads the finished HICON back through GDI,
 * so the first test compares what the system really holds.
 */
#include "shell/win32/window_icon.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorix::shell::win32 {
namespace {

/// The colour pixels of `icon` as the system holds them, rows top to bottom, BGRA.
std::vector<std::uint8_t> icon_pixels(HICON icon, int width, int height) {
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for top-down rows; a positive one would deliver the bottom row
  // first, out of step with source.rgba.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
  HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, parts.hbmColor, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // GetIconInfo creates both bitmaps for its caller, so they are deleted here, before the row
  // count decides the result.
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  if (rows != height) return {};
  return pixels;
}

TEST(WindowIcon, HoldsTheDefaultIconsPixelsInBgraOrderWithTheirAlpha) {
  const auto source = context::default_window_icon();
  auto icon = make_window_icon(source);
  ASSERT_TRUE(icon) << icon.error();
  const auto pixels = icon_pixels(icon->get(), 16, 16);
  ASSERT_EQ(pixels.size(), source.rgba.size());
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t expected[] = {source.rgba[i + 2], source.rgba[i + 1], source.rgba[i], source.rgba[i + 3]};
    ASSERT_EQ(std::vector<std::uint8_t>(pixels.begin() + static_cast<std::ptrdiff_t>(i),
                                        pixels.begin() + static_cast<std::ptrdiff_t>(i) + 4),
              std::vector<std::uint8_t>(std::begin(expected), std::end(expected)))
        << "pixel " << i / 4;
  }
}

TEST(WindowIcon, RefusesPixelDataThatDoesNotMatchTheSize) {
  const auto source = context::default_window_icon();
  // A 32 x 32 icon needs 4096 bytes, but the 16 x 16 source brings 1024.
  const context::Icon wrong{.width = 32, .height = 32, .rgba = source.rgba};
  const auto icon = make_window_icon(wrong);
  ASSERT_FALSE(icon);
  EXPECT_EQ(icon.error(), "the window icon's pixel data does not match its size");
}

}  // namespace
}  // namespace quorix::shell::win32

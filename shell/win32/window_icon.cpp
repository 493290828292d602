#include "shell/win32/window_icon.hpp"

#include <cstring>
#include <vector>

#include "base/win32_text.hpp"

namespace quorix::shell::win32 {
namespace {

using UniqueBitmap = quorix::win32::Unique<HBITMAP, &DeleteObject>;

Failure last_error(const char* what) {
  return fail(std::string(what) + ": " + quorix::win32::system_message(GetLastError()));
}

}  // namespace

Expected<UniqueIcon> make_window_icon(const context::Icon& icon) {
  const auto width = static_cast<LONG>(icon.width);
  const auto height = static_cast<LONG>(icon.height);
  if (width <= 0 || height <= 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
    return fail("the window icon's pixel data does not match its size");
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top to bottom, as the icon stores them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const UniqueBitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour || !bits) return last_error("CreateDIBSection");
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    out[i + 0] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i + 0];
    out[i + 3] = icon.rgba[i + 3];
  }
  // With a 32-bit colour bitmap the alpha channel decides; the mask is all zero (opaque)
  // and only there because an icon needs one. Its rows are padded to 16 bits.
  const std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
  const UniqueBitmap mask(CreateBitmap(width, height, 1, 1, mask_bits.data()));
  if (!mask) return last_error("CreateBitmap");
  ICONINFO parts{};
  parts.fIcon = TRUE;
  parts.hbmMask = mask.get();
  parts.hbmColor = colour.get();
  // The icon keeps copies of both bitmaps; ours go when this returns.
  UniqueIcon result(CreateIconIndirect(&parts));
  if (!result) return last_error("CreateIconIndirect");
  return result;
}

}  // namespace quorix::shell::win32

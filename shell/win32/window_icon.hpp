#pragma once

#include <windows.h>

#include "context/icon.hpp"
#include "base/expected.hpp"
#include "base/win32_handle.hpp"

namespace quorix::shell::win32 {

using UniqueIcon = quorix::win32::Unique<HICON, &DestroyIcon>;

/// A window icon with the pixels of `icon` (RGBA, straight alpha): a 32-bit BGRA colour
/// bitmap whose alpha channel gives the transparency, with an empty mask. Fails with the
/// system's description when the bitmaps or the icon cannot be created. Any thread.
Expected<UniqueIcon> make_window_icon(const context::Icon& icon);

}  // namespace quorix::shell::win32

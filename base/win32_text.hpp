#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorix::win32 {

/// UTF-8 to UTF-16 for Windows calls. Invalid UTF-8 becomes U+FFFD. Any thread.
std::wstring to_wide(std::string_view text);

/// UTF-16 from Windows to UTF-8. Unpaired surrogates become U+FFFD. Any thread.
std::string to_utf8(std::wstring_view text);

/// The system's description of a Win32 error code (or HRESULT), in UTF-8, without the
/// trailing line break; "error 0x..." when the system has none. Any thread.
std::string system_message(DWORD code);

}  // namespace quorix::win32

/*
 * Converts text between UTF-8 and the UTF-16 of the Windows API, and turns system error codes into
 * UTF-8 messages.
 */
#include "base/win32_text.hpp"

#include <cstdio>

namespace quorix::win32 {

std::wstring to_wide(std::string_view text) {
  // The API rejects a length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures and the second fills. With an explicit size no terminator is
  // needed or counted.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // When no message is found, `length` is 0 and the view is empty, which leads to the fallback:
  // code 5 would give "error 0x00000005".
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string message = to_utf8(text);
  // `text` points into this buffer, so it is freed only after the conversion.
  LocalFree(buffer);
  if (message.empty()) {
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "error 0x%08lX", static_cast<unsigned long>(code));
    message = fallback;
  }
  return message;
}

}  // namespace quorix::win32

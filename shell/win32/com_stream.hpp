#pragma once

#include <windows.h>

#include <objidl.h>

#include <array>
#include <string>

namespace quorix::shell::win32 {

/// Every byte left in `stream`; nothing for a null stream. Reads until the stream ends
/// or fails.
inline std::string read_stream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  std::array<char, 0x10000> buffer;
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read)) && read > 0) {
    bytes.append(buffer.data(), read);
  }
  return bytes;
}

}  // namespace quorix::shell::win32

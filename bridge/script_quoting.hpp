#pragma once

#include <cstddef>
#include <string_view>

namespace quorix::bridge {

/// Quoting for a single-quoted script string: a backslash goes before every backslash
/// and every single quote, and line feeds and carriage returns are written as "\n" and
/// "\r", so the string never ends early or breaks the script's line. Quoting is on the
/// path of every large reply, so both functions look at 64 bytes at a time where the
/// processor allows. Any thread.

/// The length of `text` once quoted.
std::size_t quoted_size(std::string_view text) noexcept;

/// Writes `text` quoted at `out`, which must have room for exactly quoted_size(text)
/// bytes; returns the end of what it wrote.
char* write_quoted(char* out, std::string_view text) noexcept;

}  // namespace quorix::bridge

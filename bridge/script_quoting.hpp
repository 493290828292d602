#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix::bridge {

/// Quoting for a single-quoted script string: a backslash goes before every backslash
/// and every single quote, and line feeds and carriage returns are written as "\n" and
/// "\r", so the string never ends early or breaks the script's line. Quoting is on the
/// path of every large reply, so both functions look at 64 bytes at a time where the
/// processor allows. Any thread.

/// The length of `text` once quoted.
std::size_t quoted_size(std::string_view text) noexcept;

/// Appends `text` quoted to `out`. Nothing is reallocated when `out` has reserved room
/// for quoted_size(text) more bytes.
void append_quoted(std::string& out, std::string_view text);

}  // namespace quorix::bridge

#pragma once

#include <string_view>

namespace quorix::url {

struct UrlRecord;

/// The URL Standard's path rules that the parser applies in several states.

/// An ASCII letter followed by ":" or "|" ("C:", "c|").
bool is_windows_drive_letter(std::string_view text) noexcept;
/// An ASCII letter followed by ":".
bool is_normalized_windows_drive_letter(std::string_view text) noexcept;
/// A drive letter that is all of `text` or is followed by "/", "\", "?" or "#".
bool starts_with_windows_drive_letter(std::string_view text) noexcept;

/// "." or "%2e" (any case), and "..", ".%2e", "%2e." or "%2e%2e".
bool is_single_dot_segment(std::string_view segment) noexcept;
bool is_double_dot_segment(std::string_view segment) noexcept;

/// Removes the last path segment, except a lone drive letter of a "file" URL.
void shorten_path(UrlRecord& url);

}  // namespace quorix::url

/*
 * Classifies path segments and drive letters by their text alone, and applies the drive letter
 * rule when a path loses its last segment. The predicates keep no state and don't allocate, so
 * they suit views into a larger input.
 */
#include "base/url_path_rules.hpp"

#include "base/url_record.hpp"

namespace quorix::url {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only `a` is folded, so `b` must already be in lower case.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

bool is_windows_drive_letter(std::string_view text) noexcept {
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) noexcept {
  return text.size() == 2 && is_ascii_alpha(text[0]) && text[1] == ':';
}

// "C:/x" and "C|" qualify, but "C:x" does not, as its third character continues the segment.
bool starts_with_windows_drive_letter(std::string_view text) noexcept {
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
  if (text.size() == 2) return true;
  const char third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool is_single_dot_segment(std::string_view segment) noexcept {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) noexcept {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") || equals_ignoring_ascii_case(segment, "%2e.") ||
         equals_ignoring_ascii_case(segment, "%2e%2e");
}

void shorten_path(UrlRecord& url) {
  // Keeps ".." from climbing above the drive; an empty path is left as it is.
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path.front())) return;
  if (!url.path.empty()) url.path.pop_back();
}

}  // namespace quorix::url

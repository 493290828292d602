#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::bridge {

/// A text measured for quoting inside a single-quoted script string, where a backslash
/// goes before every backslash and single quote, and line feeds and carriage returns
/// become "\n" and "\r". Measuring reads the text once and notes which 64-byte blocks
/// hold a byte to escape; writing then copies every other block with the library's copy,
/// so ordinary JSON, where such bytes are rare, is quoted for little more than the
/// measuring and one copy. The text must outlive the object. Any thread.
class QuotedText {
 public:
  QuotedText() = default;
  explicit QuotedText(std::string_view text);

  /// The length of the quoted text.
  std::size_t size() const noexcept { return m_size; }
  /// Appends the quoted text to `out`; nothing is reallocated when `out` has room for
  /// `size()` more bytes.
  void append_to(std::string& out) const;

 private:
  std::string_view m_text;
  std::size_t m_size = 0;
  /// One bit per whole 64-byte block of the text, set when the block holds a byte to
  /// escape.
  std::vector<std::uint64_t> m_marked;
};

}  // namespace quorix::bridge

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::bridge {

/// Assembles one script text from parts in a single allocation of exactly the right
/// size: reply scripts can carry replies of many megabytes, so each is measured first
/// and written once, never grown or copied. Parts are views: the texts they name must
/// outlive `build`. Any thread (each builder is used by one thread).
class ScriptBuilder {
 public:
  /// Appends `text` unchanged.
  ScriptBuilder& text(std::string_view text) noexcept { return add({Kind::text, text, 0}); }
  /// Appends `number` in decimal.
  ScriptBuilder& number(std::uint64_t number) noexcept { return add({Kind::number, {}, number}); }
  /// Appends `text` for use inside a single-quoted script string: a backslash goes
  /// before every backslash and every single quote, and line feeds and carriage returns
  /// are written as "\n" and "\r", so the string never breaks the script's line.
  ScriptBuilder& quoted(std::string_view text) noexcept { return add({Kind::quoted, text, 0}); }
  /// Appends `bytes` as a JSON array of numbers 0 to 255 ("[1,2,255]").
  ScriptBuilder& byte_array(std::string_view bytes) noexcept { return add({Kind::byte_array, bytes, 0}); }

  /// The assembled script.
  std::string build() const;

 private:
  enum class Kind : unsigned char { text, number, quoted, byte_array };
  struct Part {
    Kind kind;
    std::string_view data;
    std::uint64_t number;
  };
  /// Enough for the longest reply script (the channel fetch script).
  static constexpr std::size_t kMaxParts = 24;

  ScriptBuilder& add(Part part) noexcept;

  // Left uninitialised: only the first m_count parts are ever read.
  std::array<Part, kMaxParts> m_parts;
  std::size_t m_count = 0;
};

/// The length of `bytes` written as a JSON array of numbers.
std::size_t byte_array_size(std::string_view bytes) noexcept;

}  // namespace quorix::bridge

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorix::bridge {

/// Assembles one script text from parts in a single allocation of exactly the right
/// size: reply scripts can carry replies of many megabytes, so each is measured first
/// and written once, never grown or copied. Parts are views: the texts they name must
/// outlive `build`. This is the one writer of text quoted into the host's scripts, for
/// reply scripts and page scripts alike. Any thread (each builder is used by one thread).
class ScriptBuilder {
 public:
  /// Appends `text` unchanged.
  ScriptBuilder& text(std::string_view text) noexcept { return add({Kind::text, text, 0}); }
  /// Appends `number` in decimal.
  ScriptBuilder& number(std::uint64_t number) noexcept { return add({Kind::number, {}, number}); }
  /// Appends `text` for use inside a single-quoted script string: a backslash goes
  /// before every backslash and every single quote, and line feeds and carriage returns
  /// are written as "\n" and "\r", so the string never ends early or breaks the script's
  /// line.
  ScriptBuilder& quoted(std::string_view text) noexcept { return add({Kind::quoted, text, 0}); }
  /// Appends `bytes` as a JSON array of numbers 0 to 255 ("[1,2,255]").
  ScriptBuilder& byte_array(std::string_view bytes) noexcept { return add({Kind::byte_array, bytes, 0}); }

  /// Appends "JSON.parse('<json, quoted>')": the expression whose value is the JSON text
  /// `json`. The engine parses JSON far faster than script source, and quoting keeps
  /// any text a safe string. Serialized JSON holds no line breaks (they are escaped
  /// inside its strings), so for it quoting adds a backslash before every backslash and
  /// single quote only.
  ScriptBuilder& json_parse(std::string_view json) noexcept {
    return text(kJsonParseOpen).quoted(json).text(kJsonParseClose);
  }
  /// Appends "JSON.parse('<bytes as a JSON array>')". The array holds only digits,
  /// commas and brackets, so it goes in unquoted.
  ScriptBuilder& json_parse_byte_array(std::string_view bytes) noexcept {
    return text(kJsonParseOpen).byte_array(bytes).text(kJsonParseClose);
  }

  /// The assembled script.
  std::string build() const;

 private:
  static constexpr std::string_view kJsonParseOpen = "JSON.parse('";
  static constexpr std::string_view kJsonParseClose = "')";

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

/// `value` as JSON text the way the host writes values into scripts: compact, with
/// non-ASCII characters as they are and ill-formed UTF-8 replaced by U+FFFD, so any
/// value can be written, whatever bytes its strings hold. Any thread.
std::string script_json(const nlohmann::json& value);

}  // namespace quorix::bridge

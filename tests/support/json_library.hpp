#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace quorix::testing {

/// The JSON library's own verdict on `text`, read to its end: the text of the exception
/// that `nlohmann::json::parse` throws, or nullopt when it parses. The library stops at a
/// NUL byte; what follows a value must still be nothing, so a NUL there fails as any other
/// stray character does, in the library's words for a control character, named U+0000.
inline std::optional<std::string> library_parse_error(std::string_view text) {
  const auto parse_error = [](std::string_view input) -> std::optional<std::string> {
    try {
      [[maybe_unused]] const auto parsed = nlohmann::json::parse(input);
      return std::nullopt;
    } catch (const nlohmann::json::exception& error) {
      return error.what();
    }
  };
  auto error = parse_error(text);
  const auto nul = text.find('\0');
  if (error || nul == std::string_view::npos) return error;
  std::string shown(text);
  shown[nul] = '\x01';
  error = parse_error(shown);
  error->replace(error->rfind("<U+0001>"), 8, "<U+0000>");
  return error;
}

}  // namespace quorix::testing

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorix::testing {

/// The JSON library's own verdict on `text`: the text of the exception that
/// `nlohmann::json::parse` throws, or nullopt when it parses.
inline std::optional<std::string> library_parse_error(std::string_view text) {
  try {
    [[maybe_unused]] const auto parsed = nlohmann::json::parse(text);
    return std::nullopt;
  } catch (const nlohmann::json::exception& error) {
    return error.what();
  }
}

}  // namespace quorix::testing

#include "bridge/json_syntax.hpp"

#include <nlohmann/json.hpp>

namespace quorix::bridge {
namespace {

/// Accepts every event and keeps the parser's exception text: the parser hands the
/// same exception to this reader that `json::parse` would throw.
struct SyntaxReader {
  using json = nlohmann::json;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    message = error.what();
    return false;
  }

  std::optional<std::string> message;
};

}  // namespace

std::optional<std::string> json_syntax_error(std::string_view text) {
  SyntaxReader reader;
  nlohmann::json::sax_parse(text, &reader);
  return std::move(reader.message);
}

}  // namespace quorix::bridge

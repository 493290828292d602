#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace quorix::bridge {

/// A reader of the JSON library's events (`nlohmann::json::sax_parse`) that gives every
/// value the same answer: go on (`kGoOn`) or stop. A reader that wants one kind of event
/// declares that member again; the library calls the derived reader's own.
template <bool kGoOn>
struct UniformJsonEvents {
  using Json = nlohmann::json;

  bool null() { return kGoOn; }
  bool boolean(bool) { return kGoOn; }
  bool number_integer(Json::number_integer_t) { return kGoOn; }
  bool number_unsigned(Json::number_unsigned_t) { return kGoOn; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return kGoOn; }
  bool string(Json::string_t&) { return kGoOn; }
  bool binary(Json::binary_t&) { return kGoOn; }
  bool start_object(std::size_t) { return kGoOn; }
  bool key(Json::string_t&) { return kGoOn; }
  bool end_object() { return kGoOn; }
  bool start_array(std::size_t) { return kGoOn; }
  bool end_array() { return kGoOn; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace quorix::bridge

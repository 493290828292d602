#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorix::bridge {

/// The values of one page-script template. A template names its fields with two kinds of
/// placeholder: `__TEMPLATE_<field>__` takes a value written as a script expression,
/// `__RAW_<field>__` takes script text as it is. Field names are letters, digits and
/// single underscores. Any thread; a set of fields is not shared between threads.
class TemplateFields {
 public:
  /// Fills `__TEMPLATE_<field>__` with `value` as a JSON.parse expression.
  TemplateFields& value(std::string_view field, const nlohmann::json& value);
  /// Fills `__RAW_<field>__` with `text` unchanged.
  TemplateFields& raw(std::string_view field, std::string text);

  /// The replacement of one whole placeholder text, or null when it has none.
  const std::string* replacement(std::string_view placeholder) const;

 private:
  std::map<std::string, std::string, std::less<>> m_replacements;
};

/// Writes `value` as the script expression "JSON.parse('<its JSON text, quoted>')"
/// (ScriptBuilder::json_parse over script_json): a backslash goes before every
/// backslash and every single quote. Text that is not valid UTF-8 is written with
/// replacement characters.
std::string json_parse_expression(const nlohmann::json& value);

/// Replaces every placeholder of `source` that `fields` fills, in one pass: inserted
/// text is never scanned again, and placeholders without a value stay as they are.
/// Linear in the sizes of the source and of the result. Any thread.
std::string render_template(std::string_view source, const TemplateFields& fields);

}  // namespace quorix::bridge

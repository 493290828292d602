/*
 * Fills a page template by looking up each placeholder's full text, prefix and closing underscores
 * included, in a map. The setters must spell their keys exactly as `placeholder_length` cuts them
 * from the source, or the lookup finds nothing. Values are serialized and quoted when they are
 * set, so rendering only copies text.
 */
#include "bridge/script_template.hpp"

#include "bridge/script_builder.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kValuePrefix = "__TEMPLATE_";
constexpr std::string_view kRawPrefix = "__RAW_";
constexpr std::string_view kPlaceholderEnd = "__";

bool is_field_char(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The length of the placeholder that starts `text`, or 0 when none does. Stops at the
/// first character that cannot be part of a field name, so every position is looked at
/// a bounded number of times.
std::size_t placeholder_length(std::string_view text) noexcept {
  std::size_t start = 0;
  if (text.starts_with(kValuePrefix)) {
    start = kValuePrefix.size();
  } else if (text.starts_with(kRawPrefix)) {
    start = kRawPrefix.size();
  } else {
    return 0;
  }
  for (std::size_t i = start; i < text.size() && is_field_char(text[i]); ++i) {
    // The first double underscore after the prefix ends the name: "__RAW_a_b__" passes the single
    // one, stops at 9 and gives 11. An empty name gives 0.
    if (text.substr(i).starts_with(kPlaceholderEnd)) return i > start ? i + kPlaceholderEnd.size() : 0;
  }
  return 0;
}

}  // namespace

TemplateFields& TemplateFields::value(std::string_view field, const nlohmann::json& value) {
  m_replacements.insert_or_assign(std::string(kValuePrefix).append(field).append(kPlaceholderEnd),
                                  json_parse_expression(value));
  return *this;
}

TemplateFields& TemplateFields::raw(std::string_view field, std::string text) {
  m_replacements.insert_or_assign(std::string(kRawPrefix).append(field).append(kPlaceholderEnd), std::move(text));
  return *this;
}

const std::string* TemplateFields::replacement(std::string_view placeholder) const {
  const auto found = m_replacements.find(placeholder);
  return found == m_replacements.end() ? nullptr : &found->second;
}

std::string json_parse_expression(const nlohmann::json& value) {
  // Kept in a local because the builder holds only a view of it until `build` returns.
  const auto json = script_json(value);
  return ScriptBuilder().json_parse(json).build();
}

std::string render_template(std::string_view source, const TemplateFields& fields) {
  std::string out;
  out.reserve(source.size());
  // `copied` is the first source byte not yet written; `search` runs ahead of it past underscores
  // that start no filled placeholder.
  std::size_t copied = 0;
  std::size_t search = 0;
  while (true) {
    const auto start = source.find("__", search);
    if (start == std::string_view::npos) break;
    const auto length = placeholder_length(source.substr(start));
    const auto* replacement = length ? fields.replacement(source.substr(start, length)) : nullptr;
    if (!replacement) {
      // Moves on by one, not two, so that in "___RAW_x__" the placeholder starting at the second
      // underscore is still found.
      search = start + 1;
      continue;
    }
    out.append(source.substr(copied, start - copied));
    out.append(*replacement);
    copied = search = start + length;
  }
  out.append(source.substr(copied));
  return out;
}

}  // namespace quorix::bridge

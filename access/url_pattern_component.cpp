/*
 * Compiles one component's pattern text and matches input against it. compile() parses the text
 * into parts, derives a regular expression and group names from them, and classifies simple
 * patterns by shape. exec() answers those shapes directly where it can and otherwise hands the
 * input to the matcher.
 */
#include "access/url_pattern_component.hpp"

#include <algorithm>
#include <array>

namespace quorix::access {

Expected<Component> Component::compile(std::string_view input, EncodingCallback encode, const PatternOptions& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return Failure{parts.error()};
  auto [regexp_source, names] = generate_regexp_and_names(*parts, options);
  const bool has_regexp_groups =
      std::any_of(parts->begin(), parts->end(), [](const Part& part) { return part.type == PartType::regexp; });
  auto matcher = regexp::Matcher::compile(regexp_source, options.ignore_case, regexp::EnginePreference::linear_if_possible);
  if (!matcher) return fail("invalid regular expression in pattern \"" + std::string(input) + "\": " + matcher.error());
  // The matcher is built whatever the shape, because a wildcard still needs it for input with line
  // breaks. A pattern without parts counts as empty text and matches only empty input.
  Shape shape = Shape::other;
  std::string text;
  if (parts->empty()) {
    shape = Shape::text;
  } else if (parts->size() == 1 && parts->front().modifier == PartModifier::none) {
    const Part& part = parts->front();
    if (part.type == PartType::fixed_text) {
      shape = Shape::text;
      text = part.value;
    } else if (part.type == PartType::full_wildcard && part.prefix.empty() && part.suffix.empty()) {
      // A prefix or suffix rules this shape out: a wildcard prefixed by "/" must not accept "x".
      shape = Shape::wildcard;
    }
  }
  return Component(generate_pattern_string(*parts, options), std::move(*matcher), std::move(names), has_regexp_groups,
                   shape, std::move(text), options.ignore_case);
}

regexp::ExecResult Component::exec(std::string_view input) const {
  switch (m_shape) {
    case Shape::wildcard:
      // "." stops at line terminators, which canonicalized components never contain.
      if (input.find_first_of("\n\r") != std::string_view::npos) break;
      // The first entry is the whole match, the second the wildcard's own group.
      return regexp::ExecResult::matched({input, input});
    case Shape::text: {
      // Folds ASCII letters only: "/App" equals "/app", while other bytes must be identical.
      const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      const bool equal = m_ignore_case ? std::equal(input.begin(), input.end(), m_text.begin(), m_text.end(),
                                                    [&](char a, char b) { return fold(a) == fold(b); })
                                       : input == m_text;
      if (!equal) return regexp::ExecResult::no_match();
      return regexp::ExecResult::matched({input});
    }
    case Shape::other:
      break;
  }
  return m_matcher.exec(input);
}

// Tries each scheme in turn; an undecided result counts as no match.
bool protocol_component_matches_special_scheme(const Component& protocol) {
  constexpr std::array<std::string_view, 6> kSpecialSchemes{"ftp", "file", "http", "https", "ws", "wss"};
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                     [&](std::string_view scheme) { return protocol.exec(scheme).verdict == regexp::Verdict::match; });
}

}  // namespace quorix::access

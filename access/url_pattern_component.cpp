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
  auto matcher = regexp::Matcher::compile(regexp_source, options.ignore_case,
                                          has_regexp_groups ? regexp::EnginePreference::backtracking
                                                            : regexp::EnginePreference::linear_if_possible);
  if (!matcher) return fail("invalid regular expression in pattern \"" + std::string(input) + "\": " + matcher.error());
  return Component(generate_pattern_string(*parts, options), std::move(*matcher), std::move(names), has_regexp_groups);
}

bool protocol_component_matches_special_scheme(const Component& protocol) {
  constexpr std::array<std::string_view, 6> kSpecialSchemes{"ftp", "file", "http", "https", "ws", "wss"};
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                     [&](std::string_view scheme) { return protocol.exec(scheme).has_value(); });
}

}  // namespace quorix::access

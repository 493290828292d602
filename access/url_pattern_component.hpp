#pragma once

#include "access/regexp_matcher.hpp"
#include "access/url_pattern_parts.hpp"
#include "base/expected.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::access {

/// One compiled component of a URL pattern (the URL Pattern Standard's "component"):
/// its normalized pattern string, its matcher and the names of its groups. Immutable;
/// any thread may call exec() concurrently.
///
/// Components run on the linear-time engine, which the standard allows
/// ("implementations are free to perform matching directly"), unless a regexp group
/// uses what only a backtracking engine can do (backreferences, lookaround, word
/// boundaries) or repeats too much; those run on Boost.Regex.
class Component {
 public:
  /// The standard's "compile a component". Fails on pattern syntax errors, text that
  /// `encode` refuses, and invalid regexp groups.
  static Expected<Component> compile(std::string_view input, EncodingCallback encode, const PatternOptions& options);

  const std::string& pattern_string() const noexcept { return m_pattern_string; }
  bool has_regexp_groups() const noexcept { return m_has_regexp_groups; }
  /// The name of each group; group i is capture i + 1 of exec().
  const std::vector<std::string>& group_names() const noexcept { return m_group_names; }

  /// Whether matching runs in time linear in the input (never on Boost.Regex).
  bool is_linear() const noexcept { return m_shape != Shape::other || m_matcher.is_linear(); }

  /// Matches a whole canonicalized component.
  regexp::ExecResult exec(std::string_view input) const;

 private:
  // The two most common components skip the matcher: "*" and plain text.
  enum class Shape : unsigned char { wildcard, text, other };

  Component(std::string pattern_string, regexp::Matcher matcher, std::vector<std::string> names, bool has_regexp_groups,
            Shape shape, std::string text, bool ignore_case)
      : m_pattern_string(std::move(pattern_string)),
        m_matcher(std::move(matcher)),
        m_group_names(std::move(names)),
        m_has_regexp_groups(has_regexp_groups),
        m_shape(shape),
        m_text(std::move(text)),
        m_ignore_case(ignore_case) {}

  std::string m_pattern_string;
  regexp::Matcher m_matcher;
  std::vector<std::string> m_group_names;
  bool m_has_regexp_groups;
  Shape m_shape;
  std::string m_text;  ///< the whole pattern when `m_shape` is text
  bool m_ignore_case;
};

/// Whether a compiled protocol component matches any special scheme.
bool protocol_component_matches_special_scheme(const Component& protocol);

}  // namespace quorix::access

#pragma once

#include "src/lib/expected.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorix::access::regexp {

/// Capture 0 is the whole match; an unset group is nullopt (JavaScript's undefined).
/// The views point into the matched subject.
using Captures = std::vector<std::optional<std::string_view>>;

enum class EnginePreference : unsigned char {
  /// The linear-time engine when the expression is within its reach, else backtracking.
  linear_if_possible,
  /// Always the backtracking engine (Boost.Regex).
  backtracking,
};

/// A compiled ECMAScript regular expression with the URL Pattern Standard's flags ("v",
/// or "vi" with `ignore_case`). Immutable after compile(): any thread may call exec() on
/// a shared matcher concurrently; copies share the compiled form.
class Matcher {
 public:
  /// Fails with a message when `source` is not a valid expression (see regexp_ast.hpp
  /// for the constructs that are refused although valid).
  static Expected<Matcher> compile(std::string_view source, bool ignore_case, EnginePreference preference);

  /// The standard's RegExpBuiltinExec from index 0: the captures of the leftmost match,
  /// or nullopt for no match. A match that the backtracking engine gives up on counts as
  /// no match.
  std::optional<Captures> exec(std::string_view subject) const;

  /// Whether the linear-time engine was chosen.
  bool is_linear() const noexcept;

  class Engine;

 private:
  explicit Matcher(std::shared_ptr<const Engine> engine) : m_engine(std::move(engine)) {}
  std::shared_ptr<const Engine> m_engine;
};

}  // namespace quorix::access::regexp

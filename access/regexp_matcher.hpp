#pragma once

#include "base/expected.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorix::access::regexp {

/// Capture 0 is the whole match; an unset group is nullopt (JavaScript's undefined).
/// The views point into the matched subject.
using Captures = std::vector<std::optional<std::string_view>>;

/// What a match attempt found. `undecided`: the engine reached its work limit before it
/// could tell; callers decide what that means for them (a deny rule must treat it as a
/// match, an allow rule as none).
enum class Verdict : unsigned char { match, no_match, undecided };

/// The outcome of Matcher::exec(); `captures` is set for a match only.
struct ExecResult {
  Verdict verdict = Verdict::no_match;
  Captures captures;

  static ExecResult matched(Captures captures) { return {Verdict::match, std::move(captures)}; }
  static ExecResult no_match() { return {Verdict::no_match, {}}; }
  static ExecResult undecided() { return {Verdict::undecided, {}}; }
};

/// The most state visits (instruction x subject position) the linear-time engine makes in
/// one exec() before it reports `undecided`. It bounds the time of any one match, whatever
/// the subject, to about 16 ms of processor time (docs/performance.md). A URL Pattern
/// component such as "/admin/:rest([a-z0-9]*)" visits about 8 states per character, so
/// it decides paths of up to about half a million characters.
inline constexpr std::size_t kLinearWorkLimit = std::size_t{1} << 22;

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
  /// no match, or undecided when the engine gave up (the linear engine past
  /// kLinearWorkLimit; the backtracking engine on subjects too long for the expression,
  /// or when Boost.Regex finds the match too complex).
  ExecResult exec(std::string_view subject) const;

  /// Whether the linear-time engine was chosen.
  bool is_linear() const noexcept;

  class Engine;

 private:
  explicit Matcher(std::shared_ptr<const Engine> engine) : m_engine(std::move(engine)) {}
  std::shared_ptr<const Engine> m_engine;
};

}  // namespace quorix::access::regexp

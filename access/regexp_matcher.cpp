/*
 * Parses a regexp source once, hands the resulting tree to one of two engines, and forwards every
 * later query to the engine that accepted it.
 */
#include "access/regexp_matcher.hpp"

#include "access/regexp_engines.hpp"

namespace quorix::access::regexp {

Expected<Matcher> Matcher::compile(std::string_view source, bool ignore_case, EnginePreference preference) {
  auto parsed = parse(source);
  if (!parsed) return Failure{parsed.error()};
  if (preference == EnginePreference::linear_if_possible) {
    // Null is not an error here: the same tree then goes to the backtracking engine.
    if (auto linear = make_linear_engine(*parsed, ignore_case)) return Matcher(std::move(linear));
  }
  auto backtracking = make_backtracking_engine(*parsed, ignore_case);
  if (!backtracking) return Failure{backtracking.error()};
  return Matcher(std::move(*backtracking));
}

ExecResult Matcher::exec(std::string_view subject) const { return m_engine->exec(subject); }

bool Matcher::is_linear() const noexcept { return m_engine->is_linear(); }

}  // namespace quorix::access::regexp

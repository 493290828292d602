#pragma once
// The two engines behind regexp::Matcher. Internal to access/regexp_*.cpp.

#include "access/regexp_ast.hpp"
#include "access/regexp_matcher.hpp"

#include <memory>

namespace quorix::access::regexp {

class Matcher::Engine {
 public:
  virtual ~Engine() = default;
  virtual ExecResult exec(std::string_view subject) const = 0;
  virtual bool is_linear() const noexcept = 0;
};

/// A Pike VM: time O(subject length x program size) on every input, with the
/// leftmost-first captures of a backtracking engine; undecided past kLinearWorkLimit
/// state visits. nullptr when the expression uses what it does not implement (word
/// boundaries, lookaround, backreferences) or would expand into too large a program.
std::unique_ptr<Matcher::Engine> make_linear_engine(const Regexp& regexp, bool ignore_case);

/// Boost.Regex, for everything; fails when Boost refuses the translated expression.
Expected<std::unique_ptr<Matcher::Engine>> make_backtracking_engine(const Regexp& regexp, bool ignore_case);

}  // namespace quorix::access::regexp

// The backtracking engine: Boost.Regex in its ECMAScript (Perl) mode, fed an expression
// re-emitted from the parsed "v"-flag source, so that the syntax the two dialects read
// differently never reaches Boost: classes arrive as explicit ASCII sets (set operations
// and nested classes already applied), "^"/"$" as "\A"/"\z", backreferences as "\g{N}".
//
// What Boost does not do as ECMAScript does, and so this engine does not either:
// - a backreference to a group that has not matched fails instead of matching empty;
// - lookbehind must have a bounded length (Boost refuses others at compile time);
// - "." and classes match bytes, not code points (the subjects are ASCII, so this only
//   matters for non-ASCII escapes, which can never match).
// Run-away matching is bounded twice: Boost throws once a match visits more states than
// it estimates sensible (capped through BOOST_REGEX_MAX_STATE_COUNT, set for the whole
// build in cmake/Dependencies.cmake), which is taken as no match; and a subject whose
// worst case would exceed kMaxWork is refused before Boost runs, since Boost's own
// estimate grows with subject length x expression size squared, without a cap.
#include "access/regexp_engines.hpp"

#include <boost/regex.hpp>

#include <stdexcept>
#include <string>

namespace quorix::access::regexp {
namespace {

constexpr double kMaxWork = 2e7;

std::string hex_escape(std::size_t c) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  return std::string("\\x{") + kHex[c >> 4] + kHex[c & 0xF] + "}";
}

std::string emit_set(const CharSet& set) {
  if (set.members.none()) return set.negated ? "[\\s\\S]" : "(?!)";
  std::string out = set.negated ? "[^" : "[";
  for (std::size_t c = 0; c < 128; ++c) {
    if (!set.members.test(c)) continue;
    std::size_t last = c;
    while (last + 1 < 128 && set.members.test(last + 1)) ++last;
    out += hex_escape(c);
    if (last > c) out += "-" + hex_escape(last);
    c = last;
  }
  return out + "]";
}

std::string quantifier(const Node& node) {
  std::string out;
  if (node.min == 0 && node.max == kUnbounded) out = "*";
  else if (node.min == 1 && node.max == kUnbounded) out = "+";
  else if (node.min == 0 && node.max == 1) out = "?";
  else if (node.max == kUnbounded) out = "{" + std::to_string(node.min) + ",}";
  else if (node.min == node.max) out = "{" + std::to_string(node.min) + "}";
  else out = "{" + std::to_string(node.min) + "," + std::to_string(node.max) + "}";
  return node.greedy ? out : out + "?";
}

std::string emit(const Node& node) {
  std::string out;
  switch (node.kind) {
    case NodeKind::set: return emit_set(node.set);
    case NodeKind::sequence:
      for (const Node& child : node.children) out += emit(child);
      return out;
    case NodeKind::alternation:
      for (const Node& child : node.children) out += (out.empty() ? "(?:" : "|") + emit(child);
      return out + ")";
    case NodeKind::group: return (node.capture != 0 ? "(" : "(?:") + emit(node.children.front()) + ")";
    case NodeKind::repeat: return "(?:" + emit(node.children.front()) + ")" + quantifier(node);
    case NodeKind::start: return "\\A";
    case NodeKind::end: return "\\z";
    case NodeKind::word_boundary: return node.negated ? "\\B" : "\\b";
    case NodeKind::lookaround:
      return std::string("(?") + (node.behind ? "<" : "") + (node.negated ? "!" : "=") + emit(node.children.front()) + ")";
    case NodeKind::backreference: return "\\g{" + std::to_string(node.capture) + "}";
  }
  return out;
}

class BacktrackingEngine final : public Matcher::Engine {
 public:
  explicit BacktrackingEngine(boost::regex regex) : m_regex(std::move(regex)) {}

  bool is_linear() const noexcept override { return false; }

  std::optional<Captures> exec(std::string_view subject) const override {
    const double size = static_cast<double>(m_regex.size());
    if (static_cast<double>(subject.size()) * size * size > kMaxWork) return std::nullopt;
    boost::match_results<std::string_view::const_iterator> match;
    try {
      if (!boost::regex_search(subject.begin(), subject.end(), match, m_regex)) return std::nullopt;
    } catch (const std::runtime_error&) {
      return std::nullopt;  // Boost gave up: too complex to decide, so not a match
    }
    Captures captures(match.size());
    for (std::size_t i = 0; i < captures.size(); ++i) {
      const auto& group = match[static_cast<int>(i)];
      if (group.matched) {
        captures[i] = subject.substr(static_cast<std::size_t>(group.first - subject.begin()),
                                     static_cast<std::size_t>(group.length()));
      }
    }
    return captures;
  }

 private:
  boost::regex m_regex;
};

}  // namespace

Expected<std::unique_ptr<Matcher::Engine>> make_backtracking_engine(const Regexp& regexp, bool ignore_case) {
  const boost::regex::flag_type flags = ignore_case ? boost::regex::ECMAScript | boost::regex::icase : boost::regex::ECMAScript;
  try {
    return std::unique_ptr<Matcher::Engine>(std::make_unique<BacktrackingEngine>(boost::regex(emit(regexp.root), flags)));
  } catch (const std::exception& error) {
    return fail(std::string("regular expression not supported: ") + error.what());
  }
}

}  // namespace quorix::access::regexp

// The backtracking engine: Boost.Regex in its ECMAScript (Perl) mode, fed an expression
// re-emitted from the parsed "v"-flag source, so that the syntax the two dialects read
// differently never reaches Boost: classes arrive as explicit ASCII sets (set operations
// and nested classes already applied), "^"/"$" as "\A"/"\z", backreferences as "\g{N}".
//
// What Boost does not do as ECMAScript does, and so this engine does not either:
// - a backreference to a group that has not matched fails instead of matching empty;
// - captures inside a repeated group keep their value from an earlier iteration instead
//   of being reset at each one (only named groups of a regexp can be there);
// - lookbehind must have a bounded length (Boost refuses others at compile time);
// - "." and classes match bytes, not code points (the subjects are ASCII, so this only
//   matters for non-ASCII escapes, which can never match).
// Run-away matching is bounded twice: Boost throws once a match visits more states than
// it estimates sensible (capped through BOOST_REGEX_MAX_STATE_COUNT, set for the whole
// build in cmake/Dependencies.cmake); and a subject whose worst case would exceed
// kMaxWork is not tried, since Boost's own estimate grows with subject length x
// expression size squared, without a cap. Either way the answer is "undecided", never
// "no match": the caller must not mistake a match it could not find for none.
#include "access/regexp_engines.hpp"

#include <boost/regex.hpp>

#include <algorithm>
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

std::string quantifier(std::uint32_t min, std::uint32_t max, bool greedy) {
  std::string out;
  if (min == 0 && max == kUnbounded) out = "*";
  else if (min == 1 && max == kUnbounded) out = "+";
  else if (min == 0 && max == 1) out = "?";
  else if (max == kUnbounded) out = "{" + std::to_string(min) + ",}";
  else if (min == max) out = "{" + std::to_string(min) + "}";
  else out = "{" + std::to_string(min) + "," + std::to_string(max) + "}";
  return greedy ? out : out + "?";
}

bool has_captures(const Node& node) {
  if (node.kind == NodeKind::group && node.capture != 0) return true;
  return std::any_of(node.children.begin(), node.children.end(), has_captures);
}

// Writes the Boost form of a parsed expression. Empty checks need a group of their own,
// so Boost's group numbers differ from the expression's; `capture_map` translates.
class Emitter {
 public:
  explicit Emitter(const Regexp& regexp) : m_capture_map(regexp.capture_count + 1, 0) {
    emit(regexp.root);
    // Backreferences may point forward, so their numbers are filled in last.
    for (auto it = m_backreferences.rbegin(); it != m_backreferences.rend(); ++it) {
      m_out.insert(it->first, "\\g{" + std::to_string(m_capture_map[it->second]) + "}");
    }
  }

  const std::string& source() const { return m_out; }
  const std::vector<std::uint32_t>& capture_map() const { return m_capture_map; }

 private:
  void emit(const Node& node) {
    switch (node.kind) {
      case NodeKind::set: m_out += emit_set(node.set); return;
      case NodeKind::sequence:
        for (const Node& child : node.children) emit(child);
        return;
      case NodeKind::alternation:
        for (std::size_t i = 0; i < node.children.size(); ++i) {
          m_out += i == 0 ? "(?:" : "|";
          emit(node.children[i]);
        }
        m_out += ")";
        return;
      case NodeKind::group:
        if (node.capture != 0) m_capture_map[node.capture] = ++m_groups;
        m_out += node.capture != 0 ? "(" : "(?:";
        emit(node.children.front());
        m_out += ")";
        return;
      case NodeKind::repeat: emit_repeat(node); return;
      case NodeKind::start: m_out += "\\A"; return;
      case NodeKind::end: m_out += "\\z"; return;
      case NodeKind::word_boundary: m_out += node.negated ? "\\B" : "\\b"; return;
      case NodeKind::lookaround:
        m_out += std::string("(?") + (node.behind ? "<" : "") + (node.negated ? "!" : "=");
        emit(node.children.front());
        m_out += ")";
        return;
      case NodeKind::backreference: m_backreferences.emplace_back(m_out.size(), node.capture); return;
    }
  }

  // Boost has no empty check of its own. An iteration that must not be empty first
  // captures the rest of the subject in a lookahead and afterwards asserts that the rest
  // is no longer all of it. (Were the body to hold captures and be required at least
  // once, it would have to be written twice; then Boost's own behaviour is kept.)
  void emit_repeat(const Node& node) {
    const Node& body = node.children.front();
    if (!node.empty_check || (node.min > 0 && has_captures(body))) {
      m_out += "(?:";
      emit(body);
      m_out += ")" + quantifier(node.min, node.max, node.greedy);
      return;
    }
    if (node.min > 0) {
      m_out += "(?:";
      emit(body);
      m_out += ")" + quantifier(node.min, node.min, true);
    }
    const std::uint32_t rest = ++m_groups;
    m_out += "(?:(?=([\\s\\S]*))(?:";
    emit(body);
    m_out += ")(?!\\g{" + std::to_string(rest) + "}\\z))";
    m_out += quantifier(0, node.max == kUnbounded ? kUnbounded : node.max - node.min, node.greedy);
  }

  std::string m_out;
  std::vector<std::uint32_t> m_capture_map;
  std::vector<std::pair<std::size_t, std::uint32_t>> m_backreferences;
  std::uint32_t m_groups = 0;
};

class BacktrackingEngine final : public Matcher::Engine {
 public:
  BacktrackingEngine(boost::regex regex, std::vector<std::uint32_t> capture_map)
      : m_regex(std::move(regex)), m_capture_map(std::move(capture_map)) {}

  bool is_linear() const noexcept override { return false; }

  ExecResult exec(std::string_view subject) const override {
    const double size = static_cast<double>(m_regex.size());
    if (static_cast<double>(subject.size()) * size * size > kMaxWork) return ExecResult::undecided();
    boost::match_results<std::string_view::const_iterator> match;
    try {
      if (!boost::regex_search(subject.begin(), subject.end(), match, m_regex)) return ExecResult::no_match();
    } catch (const std::runtime_error&) {
      return ExecResult::undecided();  // Boost gave up on a match too complex for it
    }
    Captures captures(m_capture_map.size());
    for (std::size_t i = 0; i < captures.size(); ++i) {
      const auto& group = match[static_cast<int>(m_capture_map[i])];
      if (group.matched) {
        captures[i] = subject.substr(static_cast<std::size_t>(group.first - subject.begin()),
                                     static_cast<std::size_t>(group.length()));
      }
    }
    return ExecResult::matched(std::move(captures));
  }

 private:
  boost::regex m_regex;
  std::vector<std::uint32_t> m_capture_map;  // capture number -> Boost group number
};

}  // namespace

Expected<std::unique_ptr<Matcher::Engine>> make_backtracking_engine(const Regexp& regexp, bool ignore_case) {
  const boost::regex::flag_type flags = ignore_case ? boost::regex::ECMAScript | boost::regex::icase : boost::regex::ECMAScript;
  const Emitter emitter(regexp);
  try {
    return std::unique_ptr<Matcher::Engine>(
        std::make_unique<BacktrackingEngine>(boost::regex(emitter.source(), flags), emitter.capture_map()));
  } catch (const std::exception& error) {
    return fail(std::string("regular expression not supported: ") + error.what());
  }
}

}  // namespace quorix::access::regexp

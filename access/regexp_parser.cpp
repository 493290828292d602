/*
 * Turns a regexp source into a tree of nodes by recursive descent, stopping at the first construct
 * it refuses. Control runs from disjunction to sequence to term, and back into disjunction for the
 * body of a group; after each term a quantifier may wrap it in a repeat. One cursor moves through
 * the source and is shared with the class and escape parsers, so each step starts where the last
 * one stopped. Groups are numbered as they open, while backreferences are only queued, and a
 * second walk over the finished tree checks them.
 */
#include "access/regexp_ast.hpp"
#include "access/regexp_charset.hpp"

#include <algorithm>
#include <map>

namespace quorix::access::regexp {
namespace {

// Deeper nesting than this is refused, so that recursion stays far from the stack limit.
constexpr int kMaxDepth = 256;

// Zero-width nodes count as empty, and so does a backreference, since its group may have captured
// nothing. "(a?){3}" can match empty through its body although min is 3; "a{3}" cannot. A sequence
// without children gives true, because all_of holds for an empty range.
bool can_match_empty(const Node& node) {
  switch (node.kind) {
    case NodeKind::set: return false;
    case NodeKind::sequence:
      return std::all_of(node.children.begin(), node.children.end(), can_match_empty);
    case NodeKind::alternation:
      return std::any_of(node.children.begin(), node.children.end(), can_match_empty);
    case NodeKind::group: return can_match_empty(node.children.front());
    case NodeKind::repeat: return node.min == 0 || can_match_empty(node.children.front());
    case NodeKind::start:
    case NodeKind::end:
    case NodeKind::word_boundary:
    case NodeKind::lookaround:
    case NodeKind::backreference: return true;
  }
  return true;
}

struct PendingReference {
  std::uint32_t number = 0;  // 0 for a named reference
  std::string name;
};

// Good for one run(): the cursor, the group count and the reference queue are not reset.
class Parser {
 public:
  explicit Parser(std::string_view source) : m_cursor{source} {}

  Expected<Regexp> run() {
    Regexp result;
    auto root = disjunction(0);
    if (!root) return Failure{root.error()};
    // At depth 0 disjunction() stops only at the end or at a ")" that no group opened.
    if (!m_cursor.at_end()) return fail("unmatched \")\"");
    result.root = std::move(*root);
    result.capture_count = m_capture_count;
    if (auto resolved = resolve_references(result.root); !resolved) return Failure{resolved.error()};
    return result;
  }

 private:
  Expected<Node> disjunction(int depth) {
    // Only group() raises the depth, so this limit also bounds the recursion of can_match_empty()
    // and resolve_references().
    if (depth > kMaxDepth) return fail("regular expression nested too deeply");
    Node alternation = node_of(NodeKind::alternation);
    while (true) {
      auto alternative = sequence(depth);
      if (!alternative) return alternative;
      alternation.children.push_back(std::move(*alternative));
      if (!m_cursor.eat('|')) break;
    }
    if (alternation.children.size() == 1) return std::move(alternation.children.front());
    return alternation;
  }

  Expected<Node> sequence(int depth) {
    Node sequence_node = node_of(NodeKind::sequence);
    // "|" and ")" stay unread for disjunction() and group(). An empty alternative, as in "a|",
    // becomes a sequence with no children.
    while (!m_cursor.at_end() && m_cursor.peek() != '|' && m_cursor.peek() != ')') {
      bool quantifiable = true;
      auto atom = term(depth, quantifiable);
      if (!atom) return atom;
      auto quantified = quantifier(std::move(*atom), quantifiable);
      if (!quantified) return quantified;
      sequence_node.children.push_back(std::move(*quantified));
    }
    return sequence_node;
  }

  // Needs at least one unread character, which the loop in sequence() ensures. Clears
  // `quantifiable` for assertions and otherwise leaves it as the caller set it.
  Expected<Node> term(int depth, bool& quantifiable) {
    const char c = m_cursor.peek();
    ++m_cursor.pos;
    switch (c) {
      case '^': quantifiable = false; return node_of(NodeKind::start);
      case '$': quantifiable = false; return node_of(NodeKind::end);
      case '.': return set_node(CharSet{single('\n').members | single('\r').members, true});
      case '(': return group(depth, quantifiable);
      case '[': {
        auto set = parse_class(m_cursor);
        if (!set) return Failure{set.error()};
        return set_node(*set);
      }
      case '\\': return atom_escape(quantifiable);
      case '*': case '+': case '?': case '{': return fail(std::string("nothing to repeat before \"") + c + "\"");
      case ']': case '}': return fail(std::string("lone \"") + c + "\"");
      default: break;
    }
    // The source is ASCII except through escapes; a raw non-ASCII byte cannot match.
    return set_node(single(static_cast<unsigned char>(c) < 0x80 ? static_cast<unsigned char>(c) : 0x80));
  }

  static Node set_node(const CharSet& set) {
    Node node = node_of(NodeKind::set);
    node.set = set;
    return node;
  }

  Expected<Node> group(int depth, bool& quantifiable) {
    Node node = node_of(NodeKind::group);
    if (m_cursor.eat('?')) {
      if (m_cursor.eat(':')) {
      } else if (m_cursor.eat('=') || m_cursor.eat('!') || m_cursor.eat("<=") || m_cursor.eat("<!")) {
        const char kind = m_cursor.source[m_cursor.pos - 1];
        node.kind = NodeKind::lookaround;
        node.negated = kind == '!';
        // Looks two characters back from the cursor: after "(?<!" that is "<", after "(?!" it is
        // "?".
        node.behind = m_cursor.source[m_cursor.pos - 2] == '<';
        quantifiable = false;
      } else if (m_cursor.eat('<')) {
        auto name = group_name();
        if (!name) return Failure{name.error()};
        if (!m_names.emplace(*name, ++m_capture_count).second) return fail("duplicate group name " + *name);
        node.capture = m_capture_count;
      } else {
        return fail("unsupported group syntax \"(?" + std::string(1, m_cursor.peek()) + "\"");
      }
    } else {
      // Numbered before the body is parsed, so groups count by their opening parenthesis: in
      // "(a(b))" the outer is 1 and the inner 2. Named groups draw on the same counter.
      node.capture = ++m_capture_count;
    }
    auto body = disjunction(depth + 1);
    if (!body) return body;
    if (!m_cursor.eat(')')) return fail("unterminated group");
    node.children.push_back(std::move(*body));
    return node;
  }

  // Starts just after "<" and, on success, leaves the cursor past ">". An empty name is refused,
  // as is one that starts with a digit.
  Expected<std::string> group_name() {
    const auto close = m_cursor.source.find('>', m_cursor.pos);
    if (close == std::string_view::npos || close == m_cursor.pos) return fail("malformed group name");
    std::string name(m_cursor.source.substr(m_cursor.pos, close - m_cursor.pos));
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
      if (!letter && !(i > 0 && c >= '0' && c <= '9')) return fail("unsupported group name " + name);
    }
    m_cursor.pos = close + 1;
    return name;
  }

  Expected<Node> atom_escape(bool& quantifiable) {
    const char c = m_cursor.peek();
    if (c == 'b' || c == 'B') {
      ++m_cursor.pos;
      quantifiable = false;
      Node node = node_of(NodeKind::word_boundary);
      node.negated = c == 'B';
      return node;
    }
    // All digits are taken as one number, so "\12" means group 12, not group 1 followed by "2".
    // "\0" is left to the character escapes below.
    if (c >= '1' && c <= '9') {
      std::uint32_t number = 0;
      while (m_cursor.peek() >= '0' && m_cursor.peek() <= '9') {
        // Capping at 2^20 on every digit keeps the next multiplication by 10 within 32 bits.
        number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(m_cursor.peek() - '0'), 1u << 20);
        ++m_cursor.pos;
      }
      return reference(number, "");
    }
    if (m_cursor.eat("k<")) {
      auto name = group_name();
      if (!name) return Failure{name.error()};
      return reference(0, std::move(*name));
    }
    auto class_escape = parse_class_escape(m_cursor);
    if (!class_escape) return Failure{class_escape.error()};
    // An empty optional means the cursor has not moved, so the same characters can be read again
    // as a character escape.
    if (*class_escape) return set_node(**class_escape);
    auto escaped = parse_character_escape(m_cursor, false);
    if (!escaped) return Failure{escaped.error()};
    return set_node(single(*escaped));
  }

  Expected<Node> reference(std::uint32_t number, std::string name) {
    Node node = node_of(NodeKind::backreference);
    node.capture = number;
    m_references.push_back(PendingReference{number, std::move(name)});
    return node;
  }

  // Backreferences may point forward, so they are checked once all groups are known.
  Expected<void> resolve_references(Node& node) {
    if (node.kind == NodeKind::backreference) {
      // Pairs nodes with queue entries by position alone. This holds because children are stored
      // in source order and a node is visited before its children; reordering the tree before this
      // walk would mix up the references.
      PendingReference& reference = m_references[m_next_reference++];
      // Zero can stand for "named" because a numeric reference starts with a digit from 1 to 9.
      if (reference.number == 0) {
        const auto it = m_names.find(reference.name);
        if (it == m_names.end()) return fail("no group named " + reference.name);
        // The node was built with capture 0; from here on a named reference looks like a numeric
        // one.
        node.capture = it->second;
      } else if (reference.number > m_capture_count) {
        return fail("backreference to a group that does not exist");
      }
    }
    for (Node& child : node.children) {
      if (auto resolved = resolve_references(child); !resolved) return resolved;
    }
    return {};
  }

  std::optional<std::uint32_t> number() {
    if (!(m_cursor.peek() >= '0' && m_cursor.peek() <= '9')) return std::nullopt;
    std::uint64_t value = 0;
    while (m_cursor.peek() >= '0' && m_cursor.peek() <= '9') {
      // Stops one short of kUnbounded, so that a huge written count is never mistaken for "no
      // limit".
      value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(m_cursor.peek() - '0'), kUnbounded - 1);
      ++m_cursor.pos;
    }
    return static_cast<std::uint32_t>(value);
  }

  // Returns the atom unchanged when no quantifier follows. Only one is read per atom, so the
  // second "*" of "a**" reaches term() and is refused there.
  Expected<Node> quantifier(Node atom, bool quantifiable) {
    std::uint32_t min = 0;
    std::uint32_t max = kUnbounded;
    if (m_cursor.eat('*')) {
    } else if (m_cursor.eat('+')) {
      min = 1;
    } else if (m_cursor.eat('?')) {
      max = 1;
    } else if (m_cursor.peek() == '{') {
      ++m_cursor.pos;
      const auto low = number();
      if (!low) return fail("lone \"{\"");
      min = max = *low;
      // "{2}" keeps max at 2, "{2,5}" sets it to 5, and "{2,}" has no second number and becomes
      // unbounded.
      if (m_cursor.eat(',')) max = number().value_or(kUnbounded);
      if (!m_cursor.eat('}')) return fail("malformed {n,m} quantifier");
      if (max < min) return fail("numbers out of order in {n,m} quantifier");
    } else {
      return atom;
    }
    if (!quantifiable) return fail("nothing to repeat");
    Node node = node_of(NodeKind::repeat);
    node.min = min;
    node.max = max;
    node.greedy = !m_cursor.eat('?');
    // Must be computed before the atom is moved below. "(a*)*" needs the check; "(a?){3}" has no
    // optional iterations and does without, which matters because the linear engine accepts only a
    // few checked repeats.
    node.empty_check = max > min && can_match_empty(atom);
    node.children.push_back(std::move(atom));
    return node;
  }

  Cursor m_cursor;
  std::uint32_t m_capture_count = 0;
  std::map<std::string, std::uint32_t, std::less<>> m_names;
  std::vector<PendingReference> m_references;
  // Index of the next entry of m_references to be resolved.
  std::size_t m_next_reference = 0;
};

}  // namespace

Expected<Regexp> parse(std::string_view source) { return Parser(source).run(); }

}  // namespace quorix::access::regexp

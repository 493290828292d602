#pragma once
// A parsed ECMAScript regular expression, as the URL Pattern Standard compiles them
// (flags "v" or "vi"), for the two matching engines in regexp_matcher.cpp.
//
// Every string a URL pattern matches is a canonicalized URL component, which is ASCII
// (hosts are Punycode, everything else percent-encoded), and regexp groups may contain
// only ASCII. So character sets are sets of ASCII characters; a negated set also matches
// any non-ASCII byte, and a non-ASCII code point in the source becomes a set that
// matches nothing, since it can never occur.

#include "base/expected.hpp"

#include <bitset>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::access::regexp {

struct CharSet {
  std::bitset<128> members;
  bool negated = false;
};

enum class NodeKind : unsigned char {
  set,            ///< one character of `set`
  sequence,       ///< `children` in order (empty: matches the empty string)
  alternation,    ///< the first of `children` that leads to a match
  group,          ///< `children[0]`, captured as number `capture` unless it is 0
  repeat,         ///< `children[0]` from `min` to `max` times, greedy or lazy
  start,          ///< "^": the start of the input
  end,            ///< "$": the end of the input
  word_boundary,  ///< "\b", or "\B" when `negated`
  lookaround,     ///< "(?=", "(?!", "(?<=", "(?<!" with `behind` and `negated`
  backreference,  ///< "\N" or "\k<name>" as capture number `capture`
};

inline constexpr std::uint32_t kUnbounded = std::numeric_limits<std::uint32_t>::max();

struct Node {
  NodeKind kind = NodeKind::sequence;
  CharSet set;
  std::vector<Node> children;
  std::uint32_t capture = 0;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  bool greedy = true;
  /// On a repeat whose body can match the empty string: as ECMAScript requires, an
  /// iteration beyond `min` that matched nothing fails ("(.*)?" leaves its group unset).
  bool empty_check = false;
  bool negated = false;
  bool behind = false;
};

inline Node node_of(NodeKind kind) {
  Node node;
  node.kind = kind;
  return node;
}

struct Regexp {
  Node root;
  std::uint32_t capture_count = 0;
};

/// Parses `source` with the syntax rules of the "v" flag. Fails with a message on what
/// ECMAScript rejects, and on the few valid constructs this engine does not support:
/// group modifiers "(?i:...)", class strings "\q{ab}" of more than one character, and
/// Unicode properties other than the general categories and the common binary ones.
Expected<Regexp> parse(std::string_view source);

}  // namespace quorix::access::regexp

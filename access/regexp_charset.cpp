/*
 * Reads character classes and escapes from a regexp source into sets, moving one shared cursor
 * forward as it goes. A class is built operand by operand, and an operand that opens a bracket
 * leads back into the class parser, so nesting is plain recursion. Sets are ASCII members plus a
 * negation flag, and the set operations work on that pair instead of listing what a negated set
 * matches. Callers consume the opening "[" or backslash first. Failures travel back up as values,
 * and the cursor is not rewound for them.
 */
#include "access/regexp_charset.hpp"

#include <array>
#include <utility>

namespace quorix::access::regexp {
namespace {

constexpr std::string_view kSyntaxCharacters = "^$\\.*+?()[]{}|/";
// Characters a "v"-flag class needs escaped, and those that may not be doubled.
constexpr std::string_view kClassSetSyntax = "()[]{}/-\\|";
constexpr std::string_view kClassSetReservedDouble = "&!#$%*+,.:;<=>?@^`~";
// These can be escaped inside a class only: "\-" is accepted there and refused elsewhere.
constexpr std::string_view kClassSetReservedPunctuator = "&-!#%,:;<=>@`~";

Expected<CharSet> parse_class_contents(Cursor& cursor);

// Clips the range to ASCII, which keeps the bitset index valid and the loop short. A range from
// "x" to U+00FF sets 0x78 to 0x7F, and a range wholly above ASCII gives an empty set.
CharSet range_set(char32_t first, char32_t last) {
  CharSet set;
  for (char32_t c = first; c <= last && c < 128; ++c) set.members.set(c);
  return set;
}

// The members must be ASCII, because bitset::set throws for a position of 128 or more.
CharSet chars(std::string_view members) {
  CharSet set;
  for (char c : members) set.members.set(static_cast<unsigned char>(c));
  return set;
}

// Flips the flag and leaves the bits alone, so non-ASCII bytes change sides as well.
CharSet complement(CharSet set) {
  set.negated = !set.negated;
  return set;
}

// The members of a negated set are what it excludes. Two negated sets together exclude only what
// both exclude. In the mixed case the positive set takes its members out of the exclusions: [^ab]
// united with [b] excludes just "a".
CharSet unite(const CharSet& a, const CharSet& b) {
  if (!a.negated && !b.negated) return CharSet{a.members | b.members, false};
  if (a.negated && b.negated) return CharSet{a.members & b.members, true};
  const CharSet& positive = a.negated ? b : a;
  const CharSet& negative = a.negated ? a : b;
  return CharSet{negative.members & ~positive.members, true};
}

// By De Morgan's law, so that unite alone has to handle the negation cases. For [^a] and [ab], the
// complements [a] and [^ab] unite to [^b], whose complement is [b].
CharSet intersect(const CharSet& a, const CharSet& b) { return complement(unite(complement(a), complement(b))); }

CharSet subtract(const CharSet& a, const CharSet& b) { return intersect(a, complement(b)); }

CharSet digits() { return range_set('0', '9'); }
CharSet word() { return unite(unite(range_set('a', 'z'), range_set('A', 'Z')), unite(digits(), chars("_"))); }
CharSet space() { return chars(" \t\n\v\f\r"); }

// Unicode properties as far as they reach into ASCII.
std::optional<CharSet> property(std::string_view name) {
  const CharSet upper = range_set('A', 'Z');
  const CharSet lower = range_set('a', 'z');
  const CharSet letters = unite(upper, lower);
  const CharSet punctuation = chars("!\"#%&'()*,-./:;?@[\\]_{}");
  const CharSet symbols = chars("$+<=>^`|~");
  const CharSet controls = unite(range_set(0, 0x1F), chars("\x7F"));
  // Keep the array size equal to the number of rows. A spare row would have an empty name and
  // would make "\p{}" a known property.
  const std::array<std::pair<std::string_view, CharSet>, 33> kProperties{{
      {"L", letters}, {"Letter", letters}, {"Lu", upper}, {"Uppercase_Letter", upper}, {"Ll", lower},
      {"Lowercase_Letter", lower}, {"N", digits()}, {"Number", digits()}, {"Nd", digits()},
      {"Decimal_Number", digits()}, {"digit", digits()}, {"P", punctuation}, {"Punctuation", punctuation},
      {"punct", punctuation}, {"S", symbols}, {"Symbol", symbols}, {"Z", chars(" ")}, {"Separator", chars(" ")},
      {"Zs", chars(" ")}, {"Space_Separator", chars(" ")}, {"Cc", controls}, {"Control", controls},
      {"ASCII", range_set(0, 0x7F)}, {"Any", complement(CharSet{})}, {"Alphabetic", letters}, {"Alpha", letters},
      {"ASCII_Hex_Digit", unite(digits(), chars("abcdefABCDEF"))}, {"AHex", unite(digits(), chars("abcdefABCDEF"))},
      {"White_Space", space()}, {"space", space()}, {"Uppercase", upper}, {"Lowercase", lower},
      {"Latin", letters},
  }};
  for (std::string_view prefix : {"General_Category=", "gc=", "Script=", "sc=", "Script_Extensions=", "scx="}) {
    if (name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  if (name == "Latn") name = "Latin";
  for (const auto& [property_name, set] : kProperties) {
    if (property_name == name) return set;
  }
  return std::nullopt;
}

std::optional<unsigned> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// All or nothing: the cursor moves only after every digit has proved valid, so on failure the
// caller still stands at the first digit.
std::optional<char32_t> fixed_hex(Cursor& cursor, std::size_t digits_count) {
  char32_t value = 0;
  for (std::size_t i = 0; i < digits_count; ++i) {
    const auto digit = hex_digit(cursor.peek(i));
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  cursor.pos += digits_count;
  return value;
}

Expected<char32_t> unicode_escape(Cursor& cursor) {
  if (cursor.eat('{')) {
    char32_t value = 0;
    std::size_t count = 0;
    while (auto digit = hex_digit(cursor.peek())) {
      value = value * 16 + *digit;
      ++cursor.pos;
      // Testing after each digit also keeps the arithmetic in range, since the value is at most
      // 0x10FFFF before it is multiplied by 16.
      if (++count > 8 || value > 0x10FFFF) return fail("code point escape out of range");
    }
    if (count == 0 || !cursor.eat('}')) return fail("malformed \\u{...} escape");
    return value;
  }
  const auto unit = fixed_hex(cursor, 4);
  if (!unit) return fail("malformed \\u escape");
  if (*unit >= 0xD800 && *unit <= 0xDBFF && cursor.peek() == '\\' && cursor.peek(1) == 'u') {
    Cursor ahead{cursor.source, cursor.pos + 2};
    const auto low = fixed_hex(ahead, 4);
    if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
      cursor.pos = ahead.pos;
      return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
    }
  }
  return *unit;
}

// One element of a class: a nested class, a class escape, "\q{...}" or a character;
// `character` is set when it was a single character, which may start a range.
Expected<CharSet> class_operand(Cursor& cursor, std::optional<char32_t>& character) {
  character.reset();
  if (cursor.eat('[')) return parse_class(cursor);
  if (cursor.eat('\\')) {
    auto escape = parse_class_escape(cursor);
    if (!escape) return Failure{escape.error()};
    if (*escape) return **escape;
    // Each alternative must be a single character, so "\q{a|b}" gives the set of "a" and "b". The
    // caller's `character` stays unset, which keeps this operand from starting a range.
    if (cursor.eat("q{")) {
      CharSet set;
      while (!cursor.eat('}')) {
        std::optional<char32_t> member;
        auto element = class_operand(cursor, member);
        if (!element || !member) return fail("unsupported or malformed \\q{...} in class");
        if (cursor.peek() != '|' && cursor.peek() != '}') return fail("unsupported: class strings longer than one character");
        cursor.eat('|');
        set = unite(set, *element);
      }
      return set;
    }
    auto escaped = parse_character_escape(cursor, true);
    if (!escaped) return Failure{escaped.error()};
    character = *escaped;
    return single(*escaped);
  }
  if (cursor.at_end()) return fail("unterminated character class");
  const char c = cursor.peek();
  if (kClassSetSyntax.find(c) != std::string_view::npos ||
      (kClassSetReservedDouble.find(c) != std::string_view::npos && cursor.peek(1) == c)) {
    return fail(std::string("\"") + c + "\" must be escaped in a character class");
  }
  ++cursor.pos;
  character = static_cast<unsigned char>(c);
  return single(static_cast<unsigned char>(c));
}

// Reads one operand and, if it was a single character followed by a lone "-", the end of the range
// as well. A double "--" is left unread for the set subtraction. `was_range` tells the caller that
// the operand may not take part in a set operation.
Expected<CharSet> class_operand_or_range(Cursor& cursor, bool& was_range) {
  std::optional<char32_t> first;
  auto operand = class_operand(cursor, first);
  was_range = false;
  if (!operand || !first || cursor.peek() != '-' || cursor.peek(1) == '-') return operand;
  ++cursor.pos;
  std::optional<char32_t> last;
  auto end = class_operand(cursor, last);
  if (!end) return end;
  // Equal ends are accepted, so "a-a" is just "a". An end that is not a single character, such as
  // "\d", is refused.
  if (!last || *last < *first) return fail("invalid range in character class");
  was_range = true;
  return range_set(*first, *last);
}

}  // namespace

CharSet single(char32_t c) { return range_set(c, c); }

// Has three outcomes: a failure, a set, or an empty optional when the letter is not a class
// escape. In the last case the cursor has not moved, so the caller can try other readings of the
// same escape.
Expected<std::optional<CharSet>> parse_class_escape(Cursor& cursor) {
  switch (cursor.peek()) {
    case 'd': ++cursor.pos; return std::optional<CharSet>(digits());
    case 'D': ++cursor.pos; return std::optional<CharSet>(complement(digits()));
    case 'w': ++cursor.pos; return std::optional<CharSet>(word());
    case 'W': ++cursor.pos; return std::optional<CharSet>(complement(word()));
    case 's': ++cursor.pos; return std::optional<CharSet>(space());
    case 'S': ++cursor.pos; return std::optional<CharSet>(complement(space()));
    case 'p':
    case 'P': {
      const bool negated = cursor.peek() == 'P';
      ++cursor.pos;
      const auto close = cursor.source.find('}', cursor.pos);
      if (!cursor.eat('{') || close == std::string_view::npos) return fail("malformed property escape");
      const auto set = property(cursor.source.substr(cursor.pos, close - cursor.pos));
      if (!set) return fail("unsupported or unknown Unicode property");
      cursor.pos = close + 1;
      return std::optional<CharSet>(negated ? complement(*set) : *set);
    }
    default:
      return std::optional<CharSet>();
  }
}

Expected<char32_t> parse_character_escape(Cursor& cursor, bool in_class) {
  if (cursor.at_end()) return fail("\\ at end of pattern");
  const char c = cursor.source[cursor.pos++];
  switch (c) {
    case 'f': return U'\f';
    case 'n': return U'\n';
    case 'r': return U'\r';
    case 't': return U'\t';
    case 'v': return U'\v';
    case 'c': {
      const char letter = cursor.peek();
      if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return fail("malformed \\c escape");
      ++cursor.pos;
      // Upper and lower case give the same control character: "J" is 74 and "j" is 106, and both
      // leave 10, the line feed.
      return static_cast<char32_t>(letter % 32);
    }
    case '0':
      if (cursor.peek() >= '0' && cursor.peek() <= '9') return fail("octal escapes are not allowed");
      return U'\0';
    case 'x': {
      const auto value = fixed_hex(cursor, 2);
      if (!value) return fail("malformed \\x escape");
      return *value;
    }
    case 'u':
      return unicode_escape(cursor);
    case 'b':
      // Inside a class "\b" is a backspace. Outside one it ends in the invalid-escape failure
      // below.
      if (in_class) return U'\b';
      break;
    default:
      if (kSyntaxCharacters.find(c) != std::string_view::npos) return static_cast<char32_t>(c);
      if (in_class && kClassSetReservedPunctuator.find(c) != std::string_view::npos) return static_cast<char32_t>(c);
      break;
  }
  return fail(std::string("invalid escape \\") + c);
}

Expected<CharSet> parse_class(Cursor& cursor) {
  // Nested classes recurse; refusing deep nesting keeps the recursion bounded.
  constexpr int kMaxClassDepth = 64;
  if (cursor.class_depth >= kMaxClassDepth) return fail("character classes nested too deeply");
  ++cursor.class_depth;
  auto set = parse_class_contents(cursor);
  // Reached on failure too, because errors are returned and not thrown. The depth must drop again,
  // or sibling classes would count as nested ones.
  --cursor.class_depth;
  return set;
}

namespace {

Expected<CharSet> parse_class_contents(Cursor& cursor) {
  const bool negated = cursor.eat('^');
  CharSet set;
  // "[]" matches nothing, and "[^]" matches any character.
  if (cursor.eat(']')) return negated ? complement(set) : set;
  bool was_range = false;
  auto first = class_operand_or_range(cursor, was_range);
  if (!first) return first;
  set = *first;
  // What follows the first operand fixes the mode for the whole class: intersection, subtraction
  // or plain union. Operators of the two kinds therefore cannot be mixed without nested brackets.
  const bool intersection = cursor.source.substr(cursor.pos, 2) == "&&";
  const bool subtraction = cursor.source.substr(cursor.pos, 2) == "--";
  while (!cursor.eat(']')) {
    if (cursor.at_end()) return fail("unterminated character class");
    if (intersection || subtraction) {
      // A bare range cannot be an operand: "[a-z--b]" fails, while "[[a-z]--b]" passes. Operations
      // apply from left to right, so "[\w--\d--_]" leaves the letters.
      if (was_range || !cursor.eat(intersection ? "&&" : "--")) return fail("malformed class set operation");
      std::optional<char32_t> ignored;
      auto operand = class_operand(cursor, ignored);
      if (!operand) return operand;
      set = intersection ? intersect(set, *operand) : subtract(set, *operand);
      continue;
    }
    // In union mode an operator arrives too late, as in "[ab--c]", where it would be unclear which
    // operands it covers.
    if (cursor.source.substr(cursor.pos, 2) == "&&" || cursor.source.substr(cursor.pos, 2) == "--") {
      return fail("class set operations need every operand in brackets");
    }
    bool range = false;
    auto operand = class_operand_or_range(cursor, range);
    if (!operand) return operand;
    set = unite(set, *operand);
  }
  // Negation comes last, over the combined set: "[^\w--\d]" is the complement of the difference,
  // not a difference that starts from "[^\w]".
  return negated ? complement(set) : set;
}

}  // namespace
}  // namespace quorix::access::regexp

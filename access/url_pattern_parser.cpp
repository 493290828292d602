/*
 * Parses one component's pattern text into a list of parts. The text is tokenized strictly, and a
 * single forward pass then consumes tokens, trying the alternatives in a fixed order. Literal
 * characters collect in a pending buffer that is shared by the methods and becomes one fixed-text
 * part as soon as something else has to follow it. Literal text, prefixes and suffixes pass
 * through the caller's encoding callback, while names and regexps do not.
 */
#include "access/url_pattern_parts.hpp"

#include "access/url_pattern_regexp_text.hpp"
#include "access/url_pattern_tokenizer.hpp"

#include <optional>

namespace quorix::access {
namespace {

// The standard's "pattern parser"; methods are named after its algorithms.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, EncodingCallback encode)
      : m_tokens(std::move(tokens)),
        m_options(options),
        m_encode(std::move(encode)),
        m_segment_wildcard(segment_wildcard_regexp(options)) {}

  // Call once, since the parts are moved out. The token pointers used below stay valid because the
  // token list is never changed.
  Expected<std::vector<Part>> run() {
    while (m_index < m_tokens.size()) {
      // The character is taken before it is known what follows: it may turn out to be the prefix
      // of a group, or just literal text.
      const Token* char_token = try_consume(TokenType::character);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard) {
        std::string prefix = char_token ? char_token->value : "";
        // Only the configured prefix character attaches to a group. With "/" the pattern "/:id"
        // gives a part with prefix "/", while in "a:id" the "a" becomes fixed text.
        if (!prefix.empty() && prefix != m_options.prefix) {
          m_pending_fixed_value += prefix;
          prefix.clear();
        }
        // The text before the group must become a part first, or the parts would be out of order.
        if (auto added = maybe_add_part_from_pending_fixed_value(); !added) return Failure{added.error()};
        const Token* modifier = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !added) {
          return Failure{added.error()};
        }
        continue;
      }
      const Token* fixed_token = char_token ? char_token : try_consume(TokenType::escaped_char);
      if (fixed_token) {
        m_pending_fixed_value += fixed_token->value;
        continue;
      }
      if (try_consume(TokenType::open)) {
        // Inside braces any text may be a prefix or suffix, whatever the options say: "{a:id\b}"
        // has prefix "a" and suffix "b".
        std::string prefix = consume_text();
        name_token = try_consume(TokenType::name);
        regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        // A nested "{" also ends up here, because nothing above consumes it.
        if (!try_consume(TokenType::close)) return fail("a \"{\" group is not closed");
        const Token* modifier = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier); !added) {
          return Failure{added.error()};
        }
        continue;
      }
      if (auto added = maybe_add_part_from_pending_fixed_value(); !added) return Failure{added.error()};
      // Nothing was consumed in this round, so m_index still points at the offending token, for
      // example a "+" with no group before it.
      if (!try_consume(TokenType::end)) return fail("unexpected \"" + m_tokens[m_index].value + "\" in pattern");
    }
    return std::move(m_parts);
  }

 private:
  const Token* try_consume(TokenType type) {
    if (m_index >= m_tokens.size() || m_tokens[m_index].type != type) return nullptr;
    return &m_tokens[m_index++];
  }

  // A "*" has its own token type because it can also be a wildcard; which one it is depends on
  // where it is consumed.
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::other_modifier);
    return token ? token : try_consume(TokenType::asterisk);
  }

  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::regexp);
    // After a name or a regexp the "*" is left in place for try_consume_modifier(), so ":id*" is a
    // repeated name and not a name followed by a wildcard.
    if (!name_token && !token) token = try_consume(TokenType::asterisk);
    return token;
  }

  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_consume(TokenType::character);
      if (!token) token = try_consume(TokenType::escaped_char);
      if (!token) return result;
      result += token->value;
    }
  }

  // Encodes the collected run in one call, so the callback sees the whole text and not single
  // characters. An empty buffer adds no part, which makes repeated calls harmless.
  Expected<void> maybe_add_part_from_pending_fixed_value() {
    if (m_pending_fixed_value.empty()) return {};
    auto encoded = m_encode(m_pending_fixed_value);
    if (!encoded) return Failure{encoded.error()};
    m_pending_fixed_value.clear();
    m_parts.push_back(Part{PartType::fixed_text, std::move(*encoded), PartModifier::none, "", "", ""});
    return {};
  }

  static PartModifier modifier_of(const Token* token) {
    if (!token) return PartModifier::none;
    if (token->value == "?") return PartModifier::optional;
    if (token->value == "*") return PartModifier::zero_or_more;
    // What remains is "+", as the tokens passed in come only from try_consume_modifier().
    return PartModifier::one_or_more;
  }

  Expected<void> add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                          const std::string& suffix, const Token* modifier_token) {
    const PartModifier modifier = modifier_of(modifier_token);
    if (!name_token && !regexp_or_wildcard && modifier == PartModifier::none) {
      // A "{text}" group: plain text that joins the text around it.
      m_pending_fixed_value += prefix;
      return {};
    }
    if (auto added = maybe_add_part_from_pending_fixed_value(); !added) return added;
    if (!name_token && !regexp_or_wildcard) {
      // "{text}?": text with a modifier stands alone.
      if (prefix.empty()) return {};
      auto encoded = m_encode(prefix);
      if (!encoded) return Failure{encoded.error()};
      m_parts.push_back(Part{PartType::fixed_text, std::move(*encoded), modifier, "", "", ""});
      return {};
    }
    // Go through the regexp text first so that an explicit "([^/]+?)" or "(.*)" is the
    // same part as ":name" or "*".
    std::string regexp_value;
    if (!regexp_or_wildcard) regexp_value = m_segment_wildcard;
    else if (regexp_or_wildcard->type == TokenType::asterisk) regexp_value = kFullWildcardRegexp;
    else regexp_value = regexp_or_wildcard->value;
    PartType type = PartType::regexp;
    if (regexp_value == m_segment_wildcard) {
      type = PartType::segment_wildcard;
      // The type now says it all, and the regexp text is built again from the options when it is
      // generated.
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token) name = name_token->value;
    else name = std::to_string(m_next_numeric_name++);
    // Fixed-text parts have an empty name and so never clash with a group.
    for (const Part& part : m_parts) {
      if (part.name == name) return fail("duplicate group name \"" + name + "\"");
    }
    auto encoded_prefix = m_encode(prefix);
    if (!encoded_prefix) return Failure{encoded_prefix.error()};
    auto encoded_suffix = m_encode(suffix);
    if (!encoded_suffix) return Failure{encoded_suffix.error()};
    m_parts.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                           std::move(*encoded_suffix)});
    return {};
  }

  std::vector<Token> m_tokens;
  // A reference, so the options must outlive the parser.
  const PatternOptions& m_options;
  EncodingCallback m_encode;
  std::string m_segment_wildcard;
  std::vector<Part> m_parts;
  // Literal text read so far that is not yet encoded or turned into a part.
  std::string m_pending_fixed_value;
  std::size_t m_index = 0;
  unsigned m_next_numeric_name = 0;
};

}  // namespace

Expected<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                 EncodingCallback encode) {
  // Strict, so text that cannot be tokenized as a pattern fails here instead of reaching the
  // parser.
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return Failure{tokens.error()};
  return PatternParser(std::move(*tokens), options, std::move(encode)).run();
}

}  // namespace quorix::access

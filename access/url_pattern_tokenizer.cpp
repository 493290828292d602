/*
 * Splits a pattern string into tokens in one left-to-right pass. run() decodes the code point at
 * m_index and next_token() picks a handler by its value; the handler either adds a token or goes
 * through tokenizing_error(). add_token() moves m_index forward, so it is the handlers that
 * advance the pass. Under the strict policy the first error ends the run, while the lenient policy
 * turns it into an invalid_char token and goes on.
 */
#include "access/url_pattern_tokenizer.hpp"

#include "base/unicode_identifier.hpp"
#include "base/utf8.hpp"

namespace quorix::access {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : m_input(input), m_policy(policy) {}

  Expected<std::vector<Token>> run() {
    while (m_index < m_input.size()) {
      seek_and_get_next_code_point(m_index);
      if (auto step = next_token(); !step) return Failure{step.error()};
    }
    add_token(TokenType::end, m_index, m_index, 0);
    return std::move(m_tokens);
  }

 private:
  Expected<void> next_token() {
    switch (m_code_point) {
      case '*': return add_default_token(TokenType::asterisk);
      case '+':
      case '?': return add_default_token(TokenType::other_modifier);
      case '\\': return escaped_char();
      case '{': return add_default_token(TokenType::open);
      case '}': return add_default_token(TokenType::close);
      case ':': return name();
      case '(': return regexp();
      default: return add_default_token(TokenType::character);
    }
  }

  Expected<void> escaped_char() {
    if (m_index == m_input.size() - 1) return tokenizing_error(m_next_index, m_index);
    const std::size_t escaped_index = m_next_index;
    get_next_code_point();
    add_token(TokenType::escaped_char, m_next_index, escaped_index, m_next_index - escaped_index);
    return {};
  }

  // Takes the longest run of name code points after the colon. For ":id/" at offset 0, start is 1
  // and the loop breaks at "/" with position 3, giving the value "id".
  Expected<void> name() {
    std::size_t position = m_next_index;
    const std::size_t start = position;
    while (position < m_input.size()) {
      seek_and_get_next_code_point(position);
      if (!is_valid_name_code_point(m_code_point, position == start)) break;
      position = m_next_index;
    }
    // Under the lenient policy only the colon becomes the invalid_char token, and the pass resumes
    // right after it.
    if (position <= start) return tokenizing_error(start, m_index);
    add_token(TokenType::name, position, start, position - start);
    return {};
  }

  // Scans to the parenthesis that balances the opening one. An escaped character is skipped whole,
  // so "\)" does not close the group. For "(a)" start is 1 and position ends at 3; the value
  // length 3 - 1 - 1 leaves out the closing parenthesis.
  Expected<void> regexp() {
    int depth = 1;
    std::size_t position = m_next_index;
    const std::size_t start = position;
    while (position < m_input.size()) {
      seek_and_get_next_code_point(position);
      if (m_code_point >= 0x80 || (position == start && m_code_point == '?')) return tokenizing_error(start, m_index);
      if (m_code_point == '\\') {
        if (position == m_input.size() - 1) return tokenizing_error(start, m_index);
        get_next_code_point();
        if (m_code_point >= 0x80) return tokenizing_error(start, m_index);
        position = m_next_index;
        continue;
      }
      if (m_code_point == ')') {
        if (--depth == 0) {
          position = m_next_index;
          break;
        }
      } else if (m_code_point == '(') {
        // Only non-capturing constructs "(?...)" may nest: a capturing group would
        // shift the numbering that group names are read from.
        ++depth;
        if (position == m_input.size() - 1) return tokenizing_error(start, m_index);
        const std::size_t after_paren = m_next_index;
        get_next_code_point();
        if (m_code_point != '?') return tokenizing_error(start, m_index);
        // The look-ahead consumed the "?"; stepping back lets the loop scan it as ordinary text.
        m_next_index = after_paren;
      }
      position = m_next_index;
    }
    // The depth test comes first: for a lone "(" at the end of the input position equals start,
    // and the unsigned subtraction would wrap.
    if (depth != 0 || position - start - 1 == 0) return tokenizing_error(start, m_index);
    add_token(TokenType::regexp, position, start, position - start - 1);
    return {};
  }

  void get_next_code_point() { m_code_point = utf8::decode_next(m_input, m_next_index); }

  void seek_and_get_next_code_point(std::size_t index) {
    m_next_index = index;
    get_next_code_point();
  }

  // m_index must change last, since the token records its old value as its offset.
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    m_tokens.push_back(Token{type, m_index, std::string(m_input.substr(value_position, value_length))});
    m_index = next_position;
  }

  Expected<void> add_default_token(TokenType type) {
    add_token(type, m_next_index, m_index, m_next_index - m_index);
    return {};
  }

  Expected<void> tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (m_policy == TokenizePolicy::strict) {
      return fail("invalid pattern syntax at offset " + std::to_string(value_position));
    }
    add_token(TokenType::invalid_char, next_position, value_position, next_position - value_position);
    return {};
  }

  std::string_view m_input;
  TokenizePolicy m_policy;
  std::vector<Token> m_tokens;
  std::size_t m_index = 0;
  std::size_t m_next_index = 0;
  char32_t m_code_point = 0;
};

}  // namespace

Expected<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

bool is_valid_name_code_point(char32_t c, bool first) noexcept {
  return first ? unicode::is_identifier_start(c) : unicode::is_identifier_part(c);
}

}  // namespace quorix::access

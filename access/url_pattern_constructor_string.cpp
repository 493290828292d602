/*
 * Splits one URL-like pattern string into the text of its components. The input is tokenized
 * leniently, then a state machine walks the tokens; each state is the component being read, and a
 * delimiter token moves it to the next. Two states only look ahead: init searches for ":" and
 * authority for "@", and both then rewind so that the right component state rereads the same
 * tokens. A recorded component is a slice of the raw input between two token positions, so escapes
 * and braces survive as written.
 */
#include "access/url_pattern_constructor_string.hpp"

#include "access/url_pattern_canonicalize.hpp"
#include "access/url_pattern_component.hpp"
#include "access/url_pattern_tokenizer.hpp"

#include <vector>

namespace quorix::access {
namespace {

// init and authority are lookahead states with no component of their own, and done is the end
// marker; the others each match a member of UrlPatternInit.
enum class State : unsigned char {
  init, protocol, authority, username, password, hostname, port, pathname, search, hash, done,
};

// The standard's "constructor string parser"; methods are named after its algorithms.
class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : m_input(input), m_tokens(std::move(tokens)) {}

  Expected<UrlPatternInit> run() {
    while (m_token_index < m_tokens.size()) {
      // Reset every round because change_state() and rewind() set it to 0, which makes the next
      // round look at the token they chose instead of stepping past it.
      m_token_increment = 1;
      // Checked before the group depth, so a "{" that is never closed cannot hide the end of the
      // input.
      if (m_tokens[m_token_index].type == TokenType::end) {
        if (m_state == State::init) {
          // No protocol: a relative pattern that starts with a pathname, search or hash.
          rewind();
          if (is_hash_prefix()) change_state(State::hash, 1);
          else if (is_search_prefix()) change_state(State::search, 1);
          else change_state(State::pathname, 0);
          m_token_index += m_token_increment;
          continue;
        }
        if (m_state == State::authority) {
          // No "@": the authority is only a hostname.
          rewind_and_set_state(State::hostname);
          m_token_index += m_token_increment;
          continue;
        }
        // Records the component that was still open; components after it stay absent.
        change_state(State::done, 0);
        break;
      }
      if (is_group_open()) {
        // Component boundaries inside "{...}" are not boundaries.
        ++m_group_depth;
        m_token_index += m_token_increment;
        continue;
      }
      if (m_group_depth > 0) {
        if (!is_group_close()) {
          m_token_index += m_token_increment;
          continue;
        }
        // The closing token itself goes on to step(), where it matches no delimiter and is passed
        // over.
        --m_group_depth;
      }
      if (auto stepped = step(); !stepped) return Failure{stepped.error()};
      m_token_index += m_token_increment;
    }
    if (m_result.hostname && !m_result.port) m_result.port = "";  // no port means the default port
    return std::move(m_result);
  }

 private:
  Expected<void> step() {
    switch (m_state) {
      case State::init:
        // The ":" proves there is a protocol, but nothing is recorded yet: the protocol state
        // rescans from the start and stops at the same ":".
        if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_protocol_suffix()) return end_protocol();
        break;
      case State::authority:
        // An "@" means credentials come first, so the scan restarts as a user name. A "/", "?" or
        // "#" before any "@" means the authority was a hostname all along.
        if (is_identity_terminator()) rewind_and_set_state(State::username);
        else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) rewind_and_set_state(State::hostname);
        break;
      case State::username:
        if (is_password_prefix()) change_state(State::password, 1);
        else if (is_identity_terminator()) change_state(State::hostname, 1);
        break;
      case State::password:
        if (is_identity_terminator()) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Colons inside brackets belong to an IPv6 address. In "[::1]:8080" the depth is 1 at the
        // first two colons and back to 0 at the last, which alone starts the port.
        if (is_non_special_pattern_char(m_token_index, "[")) ++m_hostname_ipv6_bracket_depth;
        else if (is_non_special_pattern_char(m_token_index, "]")) --m_hostname_ipv6_bracket_depth;
        else if (is_port_prefix() && m_hostname_ipv6_bracket_depth == 0) change_state(State::port, 1);
        else end_component_or_authority();
        break;
      case State::port:
        end_component_or_authority();
        break;
      case State::pathname:
        if (is_search_prefix()) change_state(State::search, 1);
        else if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return {};
  }

  // From the hostname or the port, the pathname, search or hash may begin.
  void end_component_or_authority() {
    if (is_pathname_start()) change_state(State::pathname, 0);
    else if (is_search_prefix()) change_state(State::search, 1);
    else if (is_hash_prefix()) change_state(State::hash, 1);
  }

  Expected<void> end_protocol() {
    // Special schemes imply an authority and a "/" pathname; others get an opaque path
    // unless "//" follows.
    auto protocol = Component::compile(make_component_string(), canonicalize_protocol, kDefaultOptions);
    if (!protocol) return Failure{protocol.error()};
    // Kept in a member because fill_skipped_components() needs it later to choose the default
    // pathname.
    m_protocol_matches_special_scheme = protocol_component_matches_special_scheme(*protocol);
    State next = State::pathname;
    std::size_t skip = 1;
    if (next_is_authority_slashes()) {
      next = State::authority;
      skip = 3;
    } else if (m_protocol_matches_special_scheme) {
      next = State::authority;
    }
    change_state(next, skip);
    return {};
  }

  // Null for the states that record nothing, which change_state() relies on to skip the write.
  std::optional<std::string>* result_member(State state) {
    switch (state) {
      case State::protocol: return &m_result.protocol;
      case State::username: return &m_result.username;
      case State::password: return &m_result.password;
      case State::hostname: return &m_result.hostname;
      case State::port: return &m_result.port;
      case State::pathname: return &m_result.pathname;
      case State::search: return &m_result.search;
      case State::hash: return &m_result.hash;
      default: return nullptr;
    }
  }

  static bool is_one_of(State state, std::initializer_list<State> states) {
    for (State candidate : states) {
      if (state == candidate) return true;
    }
    return false;
  }

  // Closes the current component and opens the next one. `skip` counts the delimiter tokens that
  // belong to neither: 1 drops a "?" or "#", while 0 keeps the "/" as the first character of the
  // pathname.
  void change_state(State new_state, std::size_t skip) {
    // Must come before the updates below, as the slice runs from the old component start to the
    // current token.
    if (auto* member = result_member(m_state)) *member = make_component_string();
    if (m_state != State::init && new_state != State::done) fill_skipped_components(new_state);
    m_state = new_state;
    m_token_index += skip;
    m_component_start = m_token_index;
    m_token_increment = 0;
  }

  // Components skipped over between a protocol/authority and what follows get their
  // empty defaults.
  void fill_skipped_components(State new_state) {
    using enum State;
    if (is_one_of(m_state, {protocol, authority, username, password}) && is_one_of(new_state, {port, pathname, search, hash}) &&
        !m_result.hostname) {
      m_result.hostname = "";
    }
    if (is_one_of(m_state, {protocol, authority, username, password, hostname, port}) && is_one_of(new_state, {search, hash}) &&
        !m_result.pathname) {
      m_result.pathname = m_protocol_matches_special_scheme ? "/" : "";
    }
    if (is_one_of(m_state, {protocol, authority, username, password, hostname, port, pathname}) && new_state == hash &&
        !m_result.search) {
      m_result.search = "";
    }
  }

  void rewind() {
    m_token_index = m_component_start;
    m_token_increment = 0;
  }

  // Unlike change_state(), this records nothing and keeps the component start, because the state
  // being left was only looking ahead.
  void rewind_and_set_state(State state) {
    rewind();
    m_state = state;
  }

  // An index past the end gives the last token, so looking two tokens ahead near the end of the
  // input stays in range. The token list must not be empty.
  const Token& safe_token(std::size_t index) const {
    return index < m_tokens.size() ? m_tokens[index] : m_tokens.back();
  }

  // The type test matters as much as the text: a ":" that introduces a name or a "?" read as a
  // modifier is pattern syntax and must not end a component.
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    return token.value == value && (token.type == TokenType::character || token.type == TokenType::escaped_char ||
                                    token.type == TokenType::invalid_char);
  }

  bool is_protocol_suffix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(m_token_index + 1, "/") && is_non_special_pattern_char(m_token_index + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(m_token_index, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(m_token_index, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(m_token_index, "/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(m_token_index, "#"); }
  bool is_group_open() const { return m_tokens[m_token_index].type == TokenType::open; }
  bool is_group_close() const { return m_tokens[m_token_index].type == TokenType::close; }

  // A "?" right after a group is its modifier, not the start of the search.
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(m_token_index, "?")) return true;
    if (m_tokens[m_token_index].value != "?") return false;
    if (m_token_index == 0) return true;
    // In "/:id?" the token before "?" is a name, so it stays in the pathname; in "/app?q" it is a
    // plain character, so the search starts.
    const TokenType previous = safe_token(m_token_index - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp && previous != TokenType::close &&
           previous != TokenType::asterisk;
  }

  // Excludes the current token. For "https:" the start is offset 0 and the ":" is at offset 5,
  // giving "https".
  std::string make_component_string() const {
    const Token& token = m_tokens[m_token_index];
    const std::size_t start = safe_token(m_component_start).index;
    return std::string(m_input.substr(start, token.index - start));
  }

  // A view, so the caller's string must outlive the parser.
  std::string_view m_input;
  std::vector<Token> m_tokens;
  UrlPatternInit m_result;
  // Counts tokens, not characters; make_component_string() turns it into an offset in the input.
  std::size_t m_component_start = 0;
  std::size_t m_token_index = 0;
  std::size_t m_token_increment = 1;
  int m_group_depth = 0;
  int m_hostname_ipv6_bracket_depth = 0;
  bool m_protocol_matches_special_scheme = false;
  State m_state = State::init;
};

}  // namespace

Expected<UrlPatternInit> parse_constructor_string(std::string_view input) {
  auto tokens = tokenize(input, TokenizePolicy::lenient);
  if (!tokens) return Failure{tokens.error()};
  return ConstructorStringParser(input, std::move(*tokens)).run();
}

}  // namespace quorix::access

/*
 * Parses a URL with a state machine that writes its components straight into the caller's
 * UrlRecord. The constructor makes a cleaned copy of the input; run then calls the handler of the
 * current state through run_state and advances one position, until a handler stops it or the end
 * of the input has been handled. Handlers choose the next state and may move the pointer, and they
 * share m_buffer for text that is not yet complete. A state override starts the machine partway
 * through, on an existing record, and changes which characters end a component. A failed parse can
 * leave the record partly written.
 */
#include "base/url_parser.hpp"

#include "base/percent_encoding.hpp"
#include "base/url.hpp"
#include "base/url_path_rules.hpp"

namespace quorix::url {
namespace detail {
namespace {

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
char ascii_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Maps the states a caller may start in to the internal ones; the remaining states are reached
// just by transitions.
State to_state(ParserState state) {
  switch (state) {
    case ParserState::scheme_start: return State::scheme_start;
    case ParserState::host: return State::host;
    case ParserState::hostname: return State::hostname;
    case ParserState::port: return State::port;
    case ParserState::path_start: return State::path_start;
    case ParserState::opaque_path: return State::opaque_path;
    case ParserState::query: return State::query;
    case ParserState::fragment: return State::fragment;
  }
  return State::scheme_start;
}

// Leading and trailing C0 controls and spaces go only when a whole URL is parsed; tabs
// and newlines go everywhere.
std::string preprocess(std::string_view input, bool strip_outer) {
  const auto is_c0_or_space = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
  if (strip_outer) {
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  }
  std::string out;
  out.reserve(input.size());
  // These are dropped even inside a component, so "ht\ttp:" reads as "http:".
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') out.push_back(ch);
  }
  return out;
}

}  // namespace

// Positions index the cleaned copy in m_input, not the caller's text. The record is held by
// reference and modified in place.
Parser::Parser(std::string_view input, const UrlRecord* base, UrlRecord& url, std::optional<ParserState> state_override)
    : m_input(preprocess(input, !state_override)),
      m_base(base),
      m_url(url),
      m_override(state_override),
      m_state(state_override ? to_state(*state_override) : State::scheme_start) {}

bool Parser::run() {
  while (true) {
    const Step step = run_state();
    if (step != Step::next) return step == Step::done;
    // The comparison comes after the step, so the position just past the last character is handled
    // once as kEof, which is where path and query store their buffered text. It is signed because
    // a handler may set the pointer to -1: an empty input goes from scheme_start to no_scheme that
    // way and is then read again at 0.
    if (m_pointer >= static_cast<std::ptrdiff_t>(m_input.size())) return true;
    ++m_pointer;
  }
}

Step Parser::run_state() {
  switch (m_state) {
    case State::scheme_start: return scheme_start();
    case State::scheme: return scheme();
    case State::no_scheme: return no_scheme();
    case State::special_relative_or_authority: return special_relative_or_authority();
    case State::path_or_authority: return path_or_authority();
    case State::relative: return relative();
    case State::relative_slash: return relative_slash();
    case State::special_authority_slashes: return special_authority_slashes();
    case State::special_authority_ignore_slashes: return special_authority_ignore_slashes();
    case State::authority: return authority();
    case State::host:
    case State::hostname: return host();
    case State::port: return port();
    case State::file: return file();
    case State::file_slash: return file_slash();
    case State::file_host: return file_host();
    case State::path_start: return path_start();
    case State::path: return path();
    case State::opaque_path: return opaque_path();
    case State::query: return query();
    case State::fragment: return fragment();
  }
  return Step::fail;
}

Step Parser::scheme_start() {
  if (is_ascii_alpha(c())) {
    m_buffer.push_back(ascii_lower(c()));
    go(State::scheme);
    return Step::next;
  }
  if (m_override) return Step::fail;
  // Moving back by one cancels the increment in run, so the next state sees this same character.
  // Other handlers pass -1 for the same reason.
  go(State::no_scheme, -1);
  return Step::next;
}

Step Parser::scheme() {
  const int ch = c();
  if (is_ascii_alpha(ch) || is_ascii_digit(ch) || ch == '+' || ch == '-' || ch == '.') {
    m_buffer.push_back(ascii_lower(ch));
    return Step::next;
  }
  if (ch == ':') return end_scheme();
  if (m_override) return Step::fail;
  // What looked like a scheme was not one. For "a/b", the "a" is already in the buffer when "/"
  // arrives, so the buffer is emptied and the text is read again as a relative reference.
  m_buffer.clear();
  go(State::no_scheme);
  // run increments the pointer before the next step, which brings it to 0.
  m_pointer = -1;  // start over from the first character
  return Step::next;
}

Step Parser::end_scheme() {
  if (m_override) {
    // A scheme change that is not allowed ends with done, not fail: the record keeps its old
    // scheme and the call still succeeds. Changing "https" to a non-special scheme is ignored this
    // way.
    if (m_url.is_special() != is_special_scheme(m_buffer)) return Step::done;
    if ((m_url.includes_credentials() || m_url.port) && m_buffer == "file") return Step::done;
    if (m_url.scheme == "file" && m_url.host && m_url.host->empty()) return Step::done;
  }
  m_url.scheme = std::move(m_buffer);
  // A moved-from string has unspecified content, and later states expect to start with an empty
  // buffer.
  m_buffer.clear();
  if (m_override) {
    // A port kept from the old scheme may be the default of the new one: 443 is dropped when
    // "http" becomes "https".
    if (m_url.port && m_url.port == default_port(m_url.scheme)) m_url.port.reset();
    return Step::done;
  }
  if (m_url.scheme == "file") {
    go(State::file);
  } else if (is_special() && m_base && m_base->scheme == m_url.scheme) {
    go(State::special_relative_or_authority);
  } else if (is_special()) {
    go(State::special_authority_slashes);
  } else if (remaining().substr(0, 1) == "/") {
    // Consumes the "/" just seen, so path_or_authority looks at the character after it.
    go(State::path_or_authority, 1);
  } else {
    m_url.has_opaque_path = true;
    m_url.opaque_path.clear();
    go(State::opaque_path);
  }
  return Step::next;
}

Step Parser::no_scheme() {
  // A base with an opaque path has no segments to resolve against, so just a fragment can be
  // applied to it: "#f" works on "mailto:x", "y" does not.
  if (!m_base || (m_base->has_opaque_path && c() != '#')) return Step::fail;
  if (m_base->has_opaque_path) {
    m_url.scheme = m_base->scheme;
    m_url.has_opaque_path = true;
    m_url.opaque_path = m_base->opaque_path;
    m_url.query = m_base->query;
    m_url.fragment.emplace();
    go(State::fragment);
  } else {
    go(m_base->scheme == "file" ? State::file : State::relative, -1);
  }
  return Step::next;
}

Step Parser::special_relative_or_authority() {
  // Both slashes are needed to start a new authority; "https:/x" goes on as a path on the base's
  // host.
  if (c() == '/' && remaining().substr(0, 1) == "/") {
    go(State::special_authority_ignore_slashes, 1);
  } else {
    go(State::relative, -1);
  }
  return Step::next;
}

Step Parser::path_or_authority() {
  if (c() == '/') go(State::authority);
  else go(State::path, -1);
  return Step::next;
}

void Parser::copy_base_authority() {
  m_url.username = m_base->username;
  m_url.password = m_base->password;
  m_url.host = m_base->host;
  m_url.port = m_base->port;
}

Step Parser::relative() {
  m_url.scheme = m_base->scheme;
  if (is_slash(c())) {
    go(State::relative_slash);
    return Step::next;
  }
  // Start from the base's components and drop what the input replaces. An empty input changes
  // nothing more, so it keeps the base's path and query, but not its fragment.
  copy_base_authority();
  m_url.path = m_base->path;
  m_url.query = m_base->query;
  if (c() == '?') {
    m_url.query.emplace();
    go(State::query);
  } else if (c() == '#') {
    m_url.fragment.emplace();
    go(State::fragment);
  } else if (c() != kEof) {
    // A new path replaces the base's query and last segment: "c" against "/a/b?q" shortens the
    // path to "/a", and the path state then adds "c", giving "/a/c".
    m_url.query.reset();
    shorten_path(m_url);
    go(State::path, -1);
  }
  return Step::next;
}

Step Parser::relative_slash() {
  // A second slash means the input names its own host, as in "//host/x"; with a single slash the
  // base's authority is kept and the path starts over.
  if (is_special() && (c() == '/' || c() == '\\')) {
    go(State::special_authority_ignore_slashes);
  } else if (c() == '/') {
    go(State::authority);
  } else {
    copy_base_authority();
    go(State::path, -1);
  }
  return Step::next;
}

Step Parser::path_start() {
  if (is_special()) {
    go(State::path, c() == '/' || c() == '\\' ? 0 : -1);
  } else if (!m_override && c() == '?') {
    m_url.query.emplace();
    go(State::query);
  } else if (!m_override && c() == '#') {
    m_url.fragment.emplace();
    go(State::fragment);
  } else if (c() != kEof) {
    go(State::path, c() == '/' ? 0 : -1);
  } else if (m_override && !m_url.host) {
    // With neither a host nor any input, one empty segment is added, so the path serializes as "/"
    // rather than as nothing.
    m_url.path.emplace_back();
  }
  return Step::next;
}

Step Parser::path() {
  const int ch = c();
  const bool slash = is_slash(ch);
  // Under an override "?" and "#" do not end the path; they go through the percent-encoder as
  // ordinary path characters.
  if (!(ch == kEof || slash || (!m_override && (ch == '?' || ch == '#')))) {
    percent_encode_append(m_buffer, current(), EncodeSet::path);
    return Step::next;
  }
  if (is_double_dot_segment(m_buffer)) {
    shorten_path(m_url);
    // A dot segment at the end of the path leaves an empty segment, which keeps the trailing
    // slash: "/a/b/.." becomes "/a/". Before another slash nothing is added, as more segments
    // follow.
    if (!slash) m_url.path.emplace_back();
  } else if (is_single_dot_segment(m_buffer)) {
    if (!slash) m_url.path.emplace_back();
  } else {
    if (m_url.scheme == "file" && m_url.path.empty() && is_windows_drive_letter(m_buffer)) m_buffer[1] = ':';
    m_url.path.push_back(m_buffer);
  }
  m_buffer.clear();
  if (ch == '?') {
    m_url.query.emplace();
    go(State::query);
  } else if (ch == '#') {
    m_url.fragment.emplace();
    go(State::fragment);
  }
  return Step::next;
}

// The text is appended as one string without splitting it into segments, so dots and slashes are
// left as they are: "foo:a/../b" keeps the path "a/../b".
Step Parser::opaque_path() {
  const int ch = c();
  if (ch == '?') {
    m_url.query.emplace();
    go(State::query);
  } else if (ch == '#') {
    m_url.fragment.emplace();
    go(State::fragment);
  } else if (ch == ' ') {
    // A space before "?" or "#" is encoded so that it cannot become trailing space.
    const char next = remaining().empty() ? '\0' : remaining().front();
    m_url.opaque_path += next == '?' || next == '#' ? "%20" : " ";
  } else if (ch != kEof) {
    percent_encode_append(m_url.opaque_path, current(),
                          EncodeSet::c0_control);
  }
  return Step::next;
}

Step Parser::query() {
  const int ch = c();
  if ((!m_override && ch == '#') || ch == kEof) {
    // The query must already hold a value here. The states that lead to this one emplace it first;
    // a caller that starts in the query state has to do so itself.
    percent_encode_append(*m_url.query, m_buffer, is_special() ? EncodeSet::special_query : EncodeSet::query);
    m_buffer.clear();
    // Under an override "#" was buffered as query text, so this branch runs just for a whole-URL
    // parse.
    if (ch == '#') {
      m_url.fragment.emplace();
      go(State::fragment);
    }
  } else {
    m_buffer.push_back(static_cast<char>(ch));
  }
  return Step::next;
}

Step Parser::fragment() {
  if (c() != kEof) {
    // As with the query, the fragment must hold a value before this state is entered.
    percent_encode_append(*m_url.fragment, current(),
                          EncodeSet::fragment);
  }
  return Step::next;
}
}  // namespace detail

bool basic_parse(std::string_view input, const UrlRecord* base, UrlRecord& url,
                 std::optional<ParserState> state_override) {
  // Path, query and fragment text is appended to what url already holds, so a whole-URL parse
  // needs an empty record, and a caller replacing one component has to clear it beforehand.
  return detail::Parser(input, base, url, state_override).run();
}

}  // namespace quorix::url

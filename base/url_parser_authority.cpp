/*
 * Reads what lies between scheme and path: credentials, host and port, or the host and drive
 * letter of a "file" URL. Each step handles the byte at m_pointer, which moves on by one between
 * steps, so a state that must hand over the same byte passes -1 to go() or decrements the pointer
 * itself. Bytes collect in m_buffer until a delimiter shows what they were. With m_override set, a
 * run ends once its component is stored instead of going on to the path.
 */
#include "base/url_parser.hpp"

#include "base/percent_encoding.hpp"
#include "base/url.hpp"
#include "base/url_host.hpp"
#include "base/url_path_rules.hpp"

namespace quorix::url::detail {
namespace {

bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Step Parser::special_authority_slashes() {
  if (c() == '/' && remaining().substr(0, 1) == "/") go(State::special_authority_ignore_slashes, 1);
  else go(State::special_authority_ignore_slashes, -1);
  return Step::next;
}

Step Parser::special_authority_ignore_slashes() {
  if (c() != '/' && c() != '\\') go(State::authority, -1);
  return Step::next;
}

Step Parser::authority() {
  if (c() == '@') {
    // An earlier "@" turns out to be part of the credentials: "a@b@h" gives the username "a", then
    // appends "%40b".
    if (m_at_sign_seen) m_buffer.insert(0, "%40");
    m_at_sign_seen = true;
    for (char ch : m_buffer) {
      if (ch == ':' && !m_password_token_seen) {
        m_password_token_seen = true;
        continue;
      }
      percent_encode_append(m_password_token_seen ? m_url.password : m_url.username, std::string_view(&ch, 1),
                            EncodeSet::userinfo);
    }
    m_buffer.clear();
  } else if (ends_authority(c())) {
    if (m_at_sign_seen && m_buffer.empty()) return Step::fail;
    m_pointer -= static_cast<std::ptrdiff_t>(m_buffer.size()) + 1;
    m_buffer.clear();
    go(State::host);
  } else {
    m_buffer.push_back(static_cast<char>(c()));
  }
  return Step::next;
}

Step Parser::host() {
  if (m_override && m_url.scheme == "file") {
    go(State::file_host, -1);
    return Step::next;
  }
  // Colons inside brackets belong to an IPv6 address, not to a port.
  if (c() == ':' && !m_inside_brackets) {
    if (m_buffer.empty() || m_override == ParserState::hostname) return Step::fail;
    if (!set_host_from_buffer()) return Step::fail;
    go(State::port);
    return Step::next;
  }
  if (ends_authority(c())) {
    --m_pointer;
    if (is_special() && m_buffer.empty()) return Step::fail;
    // An override may not empty the host while credentials or a port still depend on it.
    if (m_override && m_buffer.empty() && (m_url.includes_credentials() || m_url.port)) return Step::fail;
    if (!set_host_from_buffer()) return Step::fail;
    go(State::path_start);
    return m_override ? Step::done : Step::next;
  }
  if (c() == '[') m_inside_brackets = true;
  if (c() == ']') m_inside_brackets = false;
  m_buffer.push_back(static_cast<char>(c()));
  return Step::next;
}

bool Parser::set_host_from_buffer() {
  auto parsed = parse_host(m_buffer, !is_special());
  if (!parsed) return false;
  m_url.host = std::move(*parsed);
  m_buffer.clear();
  return true;
}

Step Parser::port() {
  if (is_ascii_digit(c())) {
    m_buffer.push_back(static_cast<char>(c()));
    return Step::next;
  }
  // Under an override any other byte just ends the number, so "8080abc" sets 8080.
  if (!ends_authority(c()) && !m_override) return Step::fail;
  if (!m_buffer.empty()) {
    unsigned long value = 0;
    for (char digit : m_buffer) {
      value = value * 10 + static_cast<unsigned long>(digit - '0');
      // Checked after every digit, so a long run of digits fails before `value` can overflow.
      if (value > 65535) return Step::fail;
    }
    const auto port = static_cast<std::uint16_t>(value);
    if (port == default_port(m_url.scheme)) m_url.port.reset();
    else m_url.port = port;
    m_buffer.clear();
    if (m_override) return Step::done;
  }
  // Reached under an override only when there were no digits.
  if (m_override) return Step::fail;
  go(State::path_start, -1);
  return Step::next;
}

Step Parser::file() {
  m_url.scheme = "file";
  m_url.host.emplace();
  if (c() == '/' || c() == '\\') {
    go(State::file_slash);
    return Step::next;
  }
  if (m_base && m_base->scheme == "file") {
    m_url.host = m_base->host;
    m_url.path = m_base->path;
    m_url.query = m_base->query;
    if (c() == '?') {
      m_url.query.emplace();
      go(State::query);
    } else if (c() == '#') {
      m_url.fragment.emplace();
      go(State::fragment);
    } else if (c() != kEof) {
      // A relative path drops the base's query and last segment: against "/a/b", the input "c"
      // starts from "/a". One that starts with a drive letter drops the whole base path.
      m_url.query.reset();
      if (!starts_with_windows_drive_letter(from_pointer())) shorten_path(m_url);
      else m_url.path.clear();
      go(State::path, -1);
    }
    return Step::next;
  }
  go(State::path, -1);
  return Step::next;
}

Step Parser::file_slash() {
  if (c() == '/' || c() == '\\') {
    go(State::file_host);
    return Step::next;
  }
  if (m_base && m_base->scheme == "file") {
    m_url.host = m_base->host;
    if (!starts_with_windows_drive_letter(from_pointer()) && !m_base->path.empty() &&
        is_normalized_windows_drive_letter(m_base->path.front())) {
      m_url.path.push_back(m_base->path.front());
    }
  }
  go(State::path, -1);
  return Step::next;
}

Step Parser::file_host() {
  const int ch = c();
  if (!(ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
    m_buffer.push_back(static_cast<char>(ch));
    return Step::next;
  }
  --m_pointer;
  // The buffer is left filled here, because the path state continues from the drive letter in it.
  if (!m_override && is_windows_drive_letter(m_buffer)) {
    // A drive letter right after "file://" is the first path segment, not a host.
    go(State::path);
    return Step::next;
  }
  if (m_buffer.empty()) {
    m_url.host.emplace();
  } else {
    if (!set_host_from_buffer()) return Step::fail;
    if (m_url.host == "localhost") m_url.host.emplace();
  }
  if (m_override) return Step::done;
  go(State::path_start);
  return Step::next;
}
}  // namespace quorix::url::detail

#pragma once
// Internal to the URL parser: the state machine shared by url_parser.cpp (scheme,
// relative, path, query and fragment states) and url_parser_authority.cpp (authority,
// host, port and file states). Use basic_parse() from url_record.hpp instead.

#include "base/url_record.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorix::url::detail {

enum class State : unsigned char {
  scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
  relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
  hostname, port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
};

// The outcome of one step of the machine: go on, stop with success, or stop with failure.
enum class Step : unsigned char { next, done, fail };

inline constexpr int kEof = -1;

/// One run of the basic URL parser. The parser walks bytes rather than code points:
/// every byte of a non-ASCII UTF-8 sequence is percent-encoded by every set, and every
/// character the machine branches on is ASCII, so both walks give the same result for
/// scalar-value input. Methods are named after the URL Standard's states.
class Parser {
 public:
  Parser(std::string_view input, const UrlRecord* base, UrlRecord& url, std::optional<ParserState> state_override);
  bool run();

 private:
  int c() const {
    return m_pointer >= 0 && m_pointer < static_cast<std::ptrdiff_t>(m_input.size())
               ? static_cast<unsigned char>(m_input[static_cast<std::size_t>(m_pointer)])
               : kEof;
  }
  // The byte at the pointer, as input to percent-encoding.
  std::string_view current() const { return std::string_view(m_input).substr(static_cast<std::size_t>(m_pointer), 1); }
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(m_pointer + 1);
    return next < m_input.size() ? std::string_view(m_input).substr(next) : std::string_view{};
  }
  std::string_view from_pointer() const {
    return std::string_view(m_input).substr(std::min(static_cast<std::size_t>(m_pointer), m_input.size()));
  }
  bool is_special() const { return m_url.is_special(); }
  // The characters that end an authority component; "\" does so only for special URLs.
  bool ends_authority(int ch) const {
    return ch == kEof || ch == '/' || ch == '?' || ch == '#' || (is_special() && ch == '\\');
  }
  bool is_slash(int ch) const { return ch == '/' || (is_special() && ch == '\\'); }
  void go(State state, std::ptrdiff_t pointer_change = 0) {
    m_state = state;
    m_pointer += pointer_change;
  }

  Step run_state();
  Step scheme_start();
  Step scheme();
  Step end_scheme();
  Step no_scheme();
  Step special_relative_or_authority();
  Step path_or_authority();
  Step relative();
  Step relative_slash();
  Step special_authority_slashes();
  Step special_authority_ignore_slashes();
  Step authority();
  Step host();
  Step port();
  Step file();
  Step file_slash();
  Step file_host();
  Step path_start();
  Step path();
  Step opaque_path();
  Step query();
  Step fragment();
  void copy_base_authority();
  bool set_host_from_buffer();

  std::string m_input;
  const UrlRecord* m_base;
  UrlRecord& m_url;
  std::optional<ParserState> m_override;
  State m_state;
  std::ptrdiff_t m_pointer = 0;
  std::string m_buffer;
  bool m_at_sign_seen = false;
  bool m_inside_brackets = false;
  bool m_password_token_seen = false;
};

}  // namespace quorix::url::detail

#include "bridge/json_syntax.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "bridge/json_events.hpp"
#include "base/utf8.hpp"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORIX_JSON_SCAN_SSE2 1
#endif

namespace quorix::bridge {
namespace {

/// Accepts every event and keeps the parser's exception text: the parser hands the
/// same exception to this reader that `json::parse` would throw.
struct SyntaxReader : UniformJsonEvents<true> {
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    message = error.what();
    return false;
  }

  std::optional<std::string> message;
};

/// Walks text showing its NUL bytes as U+0001, which the library takes for what it is: a
/// character that no JSON text may hold outside a string.
class NulShownAsControl {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  explicit NulShownAsControl(const char* at) noexcept : m_at(at) {}
  char operator*() const noexcept { return *m_at == '\0' ? '\x01' : *m_at; }
  NulShownAsControl& operator++() noexcept {
    ++m_at;
    return *this;
  }
  NulShownAsControl operator++(int) noexcept { return NulShownAsControl(m_at++); }
  bool operator==(const NulShownAsControl&) const noexcept = default;

 private:
  const char* m_at;
};

/// The library ends its input at a NUL byte, so a value followed by a NUL and anything
/// reads as that value alone. Such a text is not JSON: it fails as a value followed by
/// any other stray character does, with the library's message, naming the NUL.
std::string nul_after_value_error(std::string_view text) {
  SyntaxReader reader;
  nlohmann::json::sax_parse(NulShownAsControl(text.data()), NulShownAsControl(text.data() + text.size()), &reader);
  auto message = std::move(reader.message).value_or("");
  constexpr std::string_view kShown = "<U+0001>";
  if (const auto at = message.rfind(kShown); at != std::string::npos) message.replace(at, kShown.size(), "<U+0000>");
  return message;
}

/// Reads JSON text in one pass. It answers "no" for everything it is not sure of, so it
/// only has to be right when it says "yes": the library has the last word, and the
/// error text, on the rest.
class PlainScan {
 public:
  explicit PlainScan(std::string_view text) noexcept
      : m_text(text), m_at(text.data()), m_end(text.data() + text.size()) {}

  bool well_formed() noexcept {
    while (true) {
      const Step step = value();
      if (step == Step::failed) return false;
      if (step == Step::closed && !close_containers()) return m_depth == 0 && m_at == m_end;
    }
  }

 private:
  enum class Step { failed, opened, closed };

  static constexpr std::size_t kMaxDepth = 1024;
  static constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";
  /// A number this long or with an exponent of more than two digits might not fit a
  /// double, which the library refuses.
  static constexpr std::ptrdiff_t kMaxNumberLength = 64;

  static bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
  static bool is_hex(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  void skip_space() noexcept {
    while (m_at != m_end && is_space(*m_at)) ++m_at;
  }

  bool take(char c) noexcept {
    if (m_at == m_end || *m_at != c) return false;
    ++m_at;
    return true;
  }

  /// One value, or the opening of a container whose first member's or element's value
  /// is next.
  Step value() noexcept {
    skip_space();
    if (m_at == m_end) return Step::failed;
    switch (*m_at) {
      case '{':
        ++m_at;
        if (!open(true)) return Step::failed;
        skip_space();
        if (take('}')) return close();
        return member_name() ? Step::opened : Step::failed;
      case '[':
        ++m_at;
        if (!open(false)) return Step::failed;
        skip_space();
        if (take(']')) return close();
        return Step::opened;
      case '"':
        ++m_at;
        return done(string_rest());
      case 't':
        return done(word("true"));
      case 'f':
        return done(word("false"));
      case 'n':
        return done(word("null"));
      default:
        return done(number());
    }
  }

  static Step done(bool read) noexcept { return read ? Step::closed : Step::failed; }

  /// After a value: closes the containers that end there. True when another value
  /// follows (after a comma, and a member's name); false at the end of the top-level value
  /// or on anything else.
  bool close_containers() noexcept {
    while (true) {
      skip_space();
      if (m_depth == 0 || m_at == m_end) return false;
      const char c = *m_at;
      const bool in_object = innermost_is_object();
      if (c == ',') {
        ++m_at;
        return !in_object || member_name();
      }
      if (c != (in_object ? '}' : ']')) return false;
      ++m_at;
      --m_depth;
    }
  }

  /// `"name" :` before a member's value.
  bool member_name() noexcept {
    skip_space();
    if (!take('"') || !string_rest()) return false;
    skip_space();
    return take(':');
  }

  bool open(bool object) noexcept {
    if (m_depth == kMaxDepth) return false;
    auto& bits = m_objects[m_depth / 64];
    const auto bit = std::uint64_t{1} << (m_depth % 64);
    bits = object ? (bits | bit) : (bits & ~bit);
    ++m_depth;
    return true;
  }

  /// Closes an empty container.
  Step close() noexcept {
    --m_depth;
    return Step::closed;
  }

  bool innermost_is_object() const noexcept {
    const auto at = m_depth - 1;
    return (m_objects[at / 64] >> (at % 64)) & 1;
  }

  bool word(std::string_view literal) noexcept {
    if (static_cast<std::size_t>(m_end - m_at) < literal.size() || std::string_view(m_at, literal.size()) != literal) {
      return false;
    }
    m_at += literal.size();
    return true;
  }

  bool digits() noexcept {
    const char* start = m_at;
    while (m_at != m_end && is_digit(*m_at)) ++m_at;
    return m_at != start;
  }

  bool number() noexcept {
    const char* start = m_at;
    take('-');
    if (take('0')) {
      // A leading zero stands alone; a digit after it is refused after the value.
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      const char* exponent = m_at;
      if (!digits() || m_at - exponent > 2) return false;
    }
    return m_at - start <= kMaxNumberLength;
  }

  /// The rest of a string whose opening quote was read.
  bool string_rest() noexcept {
    while (true) {
      skip_plain();
      if (m_at == m_end) return false;
      const auto c = static_cast<unsigned char>(*m_at);
      if (c == '"') {
        ++m_at;
        return true;
      }
      if (c == '\\') {
        if (!escape()) return false;
      } else if (c < 0x20) {
        return false;
      } else {
        // Ill-formed UTF-8 decodes to U+FFFD, as a real U+FFFD does; only its bytes tell
        // them apart.
        auto at = static_cast<std::size_t>(m_at - m_text.data());
        const auto start = at;
        if (utf8::decode_next(m_text, at) == utf8::kReplacement &&
            m_text.substr(start, at - start) != kReplacementBytes) {
          return false;
        }
        m_at = m_text.data() + at;
      }
    }
  }

  bool escape() noexcept {
    ++m_at;
    if (m_at == m_end) return false;
    switch (*m_at++) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u': {
        // Surrogates pair up: a high one (D800 to DBFF) then an escaped low one (DC00
        // to DFFF), as the library requires; it has the word on any other.
        const auto unit = code_unit();
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        if (*unit < 0xD800 || *unit > 0xDBFF) return true;
        if (!take('\\') || !take('u')) return false;
        const auto low = code_unit();
        return low && *low >= 0xDC00 && *low <= 0xDFFF;
      }
      default:
        return false;
    }
  }

  /// The four hex digits of a "\\u" escape, read.
  std::optional<unsigned> code_unit() noexcept {
    if (m_end - m_at < 4) return std::nullopt;
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i, ++m_at) {
      const char c = *m_at;
      if (!is_hex(c)) return std::nullopt;
      unit = unit * 16 + static_cast<unsigned>(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return unit;
  }

  /// Skips string bytes that need no further look: printable ASCII but the quote and
  /// the backslash.
  void skip_plain() noexcept {
#ifdef QUORIX_JSON_SCAN_SSE2
    while (m_end - m_at >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_at));
      // Taken as signed, the bytes below 0x20 and those from 0x80 up are all below 0x20.
      const __m128i outside = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
      const __m128i special =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
      const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(outside, special)));
      if (stops != 0) {
        m_at += std::countr_zero(stops);
        return;
      }
      m_at += 16;
    }
#endif
    while (m_at != m_end) {
      const auto c = static_cast<unsigned char>(*m_at);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return;
      ++m_at;
    }
  }

  std::string_view m_text;
  const char* m_at;
  const char* m_end;
  std::size_t m_depth = 0;
  /// One bit per open container, set for an object.
  std::array<std::uint64_t, kMaxDepth / 64> m_objects{};
};

}  // namespace

bool is_plainly_well_formed(std::string_view text) noexcept {
  // The library passes over a byte order mark before the value.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return PlainScan(text).well_formed();
}

std::optional<std::string> json_syntax_error(std::string_view text) {
  if (is_plainly_well_formed(text)) return std::nullopt;
  SyntaxReader reader;
  nlohmann::json::sax_parse(text, &reader);
  if (!reader.message && text.find('\0') != std::string_view::npos) return nul_after_value_error(text);
  return std::move(reader.message);
}

}  // namespace quorix::bridge

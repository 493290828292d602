/*
 * Builds a normalized component set from a partial one and an optional base URL. Values inherited
 * from the base are written first, and the init's own components then replace them. The protocol
 * is settled before the port and pathname, because canonicalizing those two depends on it. In
 * pattern mode text is kept for later compiling and base values are escaped into it; in URL mode
 * the init's own values are canonicalized. The first failure ends the work.
 */
#include "access/url_pattern_init.hpp"

#include "access/url_pattern_canonicalize.hpp"
#include "access/url_pattern_parts.hpp"
#include "base/url.hpp"

namespace quorix::access {
namespace {

// The standard's "process a base URL string": base URL values are literal text in a pattern.
std::string process_base_url_string(std::string_view input, InitType type) {
  return type == InitType::pattern ? escape_pattern_string(input) : std::string(input);
}

// Pattern text may also hide the leading slash behind an escape or a group, so "\/a" and "{/a}"
// count as absolute for patterns but not for URLs.
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url || input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string_view without_prefix(std::string_view value, char prefix) {
  if (!value.empty() && value.front() == prefix) value.remove_prefix(1);
  return value;
}

std::string_view without_suffix(std::string_view value, char suffix) {
  if (!value.empty() && value.back() == suffix) value.remove_suffix(1);
  return value;
}

// Runs `canonicalize` on URL components; pattern text is kept for compiling later.
Expected<std::string> process(std::string_view value, InitType type, Expected<std::string> (*canonicalize)(std::string_view)) {
  if (type == InitType::pattern) return std::string(value);
  return canonicalize(value);
}

// Each flag includes the ones before it, so a component given in the init blocks inheritance of
// itself and of what follows it. An init with only a pathname takes protocol, hostname and port
// from the base, but neither search nor hash.
void inherit_from_base(const UrlPatternInit& init, InitType type, const url::Url& base, UrlPatternInit& result) {
  const bool has_protocol = init.protocol.has_value();
  const bool has_hostname = has_protocol || init.hostname;
  const bool has_port = has_hostname || init.port;
  const bool has_pathname = has_port || init.pathname;
  const bool has_search = has_pathname || init.search;
  if (!has_protocol) result.protocol = process_base_url_string(base.scheme(), type);
  // User name and password never come from the base of a pattern.
  if (type != InitType::pattern && !has_port && !init.username) {
    result.username = process_base_url_string(base.username(), type);
    // A user name in the init also blocks the base's password, so credentials from the two sources
    // are not mixed that way.
    if (!init.password) result.password = process_base_url_string(base.password(), type);
  }
  if (!has_hostname) result.hostname = process_base_url_string(base.host(), type);
  // A base without an explicit port yields "", which is present, rather than an absent port.
  if (!has_port) result.port = base.port() ? std::to_string(*base.port()) : "";
  if (!has_pathname) result.pathname = process_base_url_string(base.pathname(), type);
  if (!has_search) result.search = process_base_url_string(base.query().value_or(""), type);
  if (!has_search && !init.hash) result.hash = process_base_url_string(base.fragment().value_or(""), type);
}

// Requires init.pathname to be set and result.protocol to be final, whether it was given or
// inherited.
Expected<void> set_pathname(const UrlPatternInit& init, InitType type, const url::Url* base, UrlPatternInit& result) {
  std::string pathname = *init.pathname;
  // An opaque base path has no directories to resolve against, so the pathname is then used as
  // given.
  if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
    // Resolve against the base path's directory, as relative URLs are.
    const std::string base_path = process_base_url_string(base->pathname(), type);
    const auto slash = base_path.rfind('/');
    // Base path "/a/b" and pathname "c" give "/a/" plus "c", that is "/a/c". In pattern mode the
    // base part is already escaped, so only the init's own text can act as pattern syntax.
    if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
  }
  if (type == InitType::pattern) {
    result.pathname = std::move(pathname);
    return {};
  }
  const std::string protocol = result.protocol.value_or("");
  // A missing or empty protocol is treated like a special scheme and gets the ordinary path rules.
  auto canonical = protocol.empty() || url::is_special_scheme(protocol) ? canonicalize_pathname(pathname)
                                                                       : canonicalize_opaque_pathname(pathname);
  if (!canonical) return Failure{canonical.error()};
  result.pathname = std::move(*canonical);
  return {};
}

}  // namespace

Expected<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  if (type == InitType::url) {
    // The eight components start empty and base_url absent. The values are positional, so they
    // must follow the member order of UrlPatternInit.
    result = UrlPatternInit{"", "", "", "", "", "", "", "", std::nullopt};
  }
  std::optional<url::Url> base;
  if (init.base_url) {
    base = url::Url::parse(*init.base_url);
    if (!base) return fail("invalid base URL \"" + *init.base_url + "\"");
    // Must run before the init's own components are applied, otherwise the base values would
    // overwrite them.
    inherit_from_base(init, type, *base, result);
  }
  // An absent value leaves the target untouched, keeping what was inherited or the starting value.
  const auto apply = [&](const std::optional<std::string>& value, std::optional<std::string>& target,
                         Expected<std::string> (*canonicalize)(std::string_view)) -> Expected<void> {
    if (!value) return {};
    auto processed = process(*value, type, canonicalize);
    if (!processed) return Failure{processed.error()};
    target = std::move(*processed);
    return {};
  };
  if (init.protocol) {
    // The separator goes before canonicalizing, so "https:" and "https" give the same protocol.
    if (auto done = apply(std::string(without_suffix(*init.protocol, ':')), result.protocol, canonicalize_protocol); !done) {
      return Failure{done.error()};
    }
  }
  if (auto done = apply(init.username, result.username, canonicalize_username); !done) return Failure{done.error()};
  if (auto done = apply(init.password, result.password, canonicalize_password); !done) return Failure{done.error()};
  if (auto done = apply(init.hostname, result.hostname, canonicalize_hostname); !done) return Failure{done.error()};
  // Handled apart from the other components because canonicalizing a port also takes the protocol,
  // read from the result so that an inherited one counts.
  if (init.port) {
    if (type == InitType::pattern) {
      result.port = *init.port;
    } else {
      auto port = canonicalize_port(*init.port, result.protocol.value_or(""));
      if (!port) return Failure{port.error()};
      result.port = std::move(*port);
    }
  }
  if (init.pathname) {
    // The pointer is null when the init has no base URL, and the pathname is then not resolved.
    if (auto done = set_pathname(init, type, base ? &*base : nullptr, result); !done) return Failure{done.error()};
  }
  if (init.search) {
    if (auto done = apply(std::string(without_prefix(*init.search, '?')), result.search, canonicalize_search); !done) {
      return Failure{done.error()};
    }
  }
  if (init.hash) {
    if (auto done = apply(std::string(without_prefix(*init.hash, '#')), result.hash, canonicalize_hash); !done) {
      return Failure{done.error()};
    }
  }
  return result;
}

}  // namespace quorix::access

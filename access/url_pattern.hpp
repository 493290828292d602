#pragma once

#include "access/url_pattern_component.hpp"
#include "access/url_pattern_init.hpp"
#include "base/expected.hpp"
#include "base/url.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorix::access {

struct UrlPatternOptions {
  /// Match pathname, search and hash case-insensitively (the other components are
  /// canonicalized to one case anyway).
  bool ignore_case = false;
};

/// What one component of a URL matched: the component and each group's value, in the
/// order the groups appear. A group that did not take part is nullopt (JavaScript's
/// undefined). Unnamed groups are named "0", "1", ... in order.
struct UrlPatternComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;

  friend bool operator==(const UrlPatternComponentResult&, const UrlPatternComponentResult&) = default;
};

/// An input to test() or exec(): a URL string or URL components.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternResult {
  /// The inputs as given: the URL string and its base URL if any, or the init; for a
  /// url::Url, its serialization.
  std::vector<UrlPatternInput> inputs;
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

/// A URL pattern of the WHATWG URL Pattern Standard: eight component patterns compiled
/// once, then matched against any number of URLs.
///
/// Thread rules: immutable after create(); any thread may call the const members of a
/// shared pattern concurrently. Copies share the compiled matchers.
///
/// Matching cost: components match in time linear in the URL, and give up past a fixed
/// amount of work (regexp::kLinearWorkLimit), unless a regexp group needs backtracking
/// (backreferences, lookaround, word boundaries); those components run on Boost.Regex,
/// which gives up on URLs that would take it too long (see
/// access/regexp_backtracking_engine.cpp, also for what it does differently from a
/// JavaScript engine). A component that gave up is "undecided": decide() reports it,
/// test() and exec() count it as no match.
class UrlPattern {
 public:
  /// Compiles a pattern written as one string ("https://*.example.com/app/*"), relative to
  /// `base_url` when given. Fails with a message on pattern syntax errors, invalid regexp
  /// groups, components that cannot be canonicalized, a `base_url` that is not a URL, and
  /// a relative pattern without `base_url`.
  static Expected<UrlPattern> create(std::string_view pattern, std::optional<std::string_view> base_url = std::nullopt,
                                     UrlPatternOptions options = {});
  /// Compiles a pattern given per component; absent components match anything unless
  /// `init.base_url` supplies them. Fails as the string form does.
  static Expected<UrlPattern> create(const UrlPatternInit& init, UrlPatternOptions options = {});

  /// Whether `url` matches, does not, or could not be decided because a component's
  /// matcher gave up (a check must then fail closed). The fast path for checks: no
  /// parsing, no compiling, no result objects.
  regexp::Verdict decide(const url::Url& url) const;
  /// Whether `url` matches; an undecided URL does not.
  bool test(const url::Url& url) const;
  /// Whether the URL `input`, resolved against `base_url` when given, matches; false when
  /// either does not parse.
  bool test(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  /// Whether the components of `input` (canonicalized first) match; false when they
  /// cannot be canonicalized.
  bool test(const UrlPatternInit& input) const;

  /// As test(), with what each component and group matched; nullopt for no match (or an
  /// undecided one).
  std::optional<UrlPatternResult> exec(const url::Url& url) const;
  std::optional<UrlPatternResult> exec(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

  /// The normalized pattern string of each component.
  std::string_view protocol() const noexcept { return m_components[kProtocol].pattern_string(); }
  std::string_view username() const noexcept { return m_components[kUsername].pattern_string(); }
  std::string_view password() const noexcept { return m_components[kPassword].pattern_string(); }
  std::string_view hostname() const noexcept { return m_components[kHostname].pattern_string(); }
  std::string_view port() const noexcept { return m_components[kPort].pattern_string(); }
  std::string_view pathname() const noexcept { return m_components[kPathname].pattern_string(); }
  std::string_view search() const noexcept { return m_components[kSearch].pattern_string(); }
  std::string_view hash() const noexcept { return m_components[kHash].pattern_string(); }
  /// Whether any component has a regexp group.
  bool has_regexp_groups() const noexcept;
  /// Whether every component matches in linear time, so that only a URL past the work
  /// limit can leave a match undecided; false when one runs on Boost.Regex.
  bool is_linear() const noexcept;

 private:
  enum ComponentIndex : std::size_t { kProtocol, kUsername, kPassword, kHostname, kPort, kPathname, kSearch, kHash, kCount };
  /// The eight strings a URL is matched by, in ComponentIndex order.
  using ComponentInputs = std::array<std::string, kCount>;
  using ComponentViews = std::array<std::string_view, kCount>;

  explicit UrlPattern(std::vector<Component> components) : m_components(std::move(components)) {}
  static Expected<UrlPattern> compile(UrlPatternInit processed, UrlPatternOptions options);
  static std::optional<ComponentInputs> inputs_of(const UrlPatternInit& input);
  static std::optional<ComponentInputs> inputs_of(std::string_view input, std::optional<std::string_view> base_url);
  /// `port` holds the serialized port the views point into.
  static ComponentViews views_of(const url::Url& url, std::string& port);
  static ComponentViews views_of(const ComponentInputs& inputs);
  regexp::Verdict verdict(const ComponentViews& inputs) const;
  std::optional<UrlPatternResult> match(const ComponentViews& inputs, std::vector<UrlPatternInput> given) const;

  std::vector<Component> m_components;
};

}  // namespace quorix::access

/*
 * Compiles a URL pattern into eight component matchers and runs URLs against them. Both create()
 * forms convert their text to scalar values, pass it through process_init() and end in compile(),
 * which fills m_components in ComponentIndex order. For matching, a parsed URL, a string or an
 * init is first reduced to eight string views in that same order. verdict() then serves decide()
 * and test(), while match() serves exec() and also collects captures. The views own nothing, so
 * callers keep the strings behind them alive during the call.
 */
#include "access/url_pattern.hpp"

#include "access/url_pattern_canonicalize.hpp"
#include "access/url_pattern_constructor_string.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorix::access {
namespace {

// Absent stays absent instead of becoming empty, because the two differ later: compile() turns a
// component that is still absent into "*", while an empty pattern matches only empty input.
std::optional<std::string> scalar(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return utf8::to_scalar_values(*value);
}

// Pattern text arrives as a web view's strings would: scalar values only.
UrlPatternInit scalar_values(const UrlPatternInit& init) {
  return UrlPatternInit{scalar(init.protocol), scalar(init.username), scalar(init.password), scalar(init.hostname),
                        scalar(init.port),     scalar(init.pathname), scalar(init.search),   scalar(init.hash),
                        scalar(init.base_url)};
}

// Compares text, not numbers: for "https" the default becomes "443", so a port pattern "443"
// qualifies and "443*" does not. A scheme without a default port gives false.
bool is_default_port_of(std::string_view protocol, std::string_view port) {
  const auto default_port = url::default_port(protocol);
  return default_port && port == std::to_string(*default_port);
}

// Capture 0 is the whole match, so group i is read from capture i + 1: names {"id"} with captures
// {"/7", "7"} give ("id", "7"). A capture list too short for a name, or an empty slot, yields
// nullopt for that group.
UrlPatternComponentResult component_result(const Component& component, std::string input, const regexp::Captures& captures) {
  UrlPatternComponentResult result{std::move(input), {}};
  const auto& names = component.group_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::optional<std::string> value;
    if (i + 1 < captures.size() && captures[i + 1]) value = std::string(*captures[i + 1]);
    result.groups.emplace_back(names[i], std::move(value));
  }
  return result;
}

}  // namespace

Expected<UrlPattern> UrlPattern::create(std::string_view pattern, std::optional<std::string_view> base_url,
                                        UrlPatternOptions options) {
  auto init = parse_constructor_string(utf8::to_scalar_values(pattern));
  if (!init) return Failure{init.error()};
  // Only the string form insists on this; in the init form a protocol still missing after
  // process_init() becomes "*".
  if (!base_url && !init->protocol) return fail("a relative pattern needs a base URL");
  if (base_url) init->base_url = utf8::to_scalar_values(*base_url);
  auto processed = process_init(*init, InitType::pattern);
  if (!processed) return Failure{processed.error()};
  return compile(std::move(*processed), options);
}

Expected<UrlPattern> UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options) {
  auto processed = process_init(scalar_values(init), InitType::pattern);
  if (!processed) return Failure{processed.error()};
  return compile(std::move(*processed), options);
}

// Works in two batches, because how the pathname is compiled depends on the finished protocol
// component.
Expected<UrlPattern> UrlPattern::compile(UrlPatternInit processed, UrlPatternOptions options) {
  // After this loop all eight optionals hold a value, which the dereferences below rely on.
  for (auto* member : {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
                       &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
    if (!*member) *member = "*";
  }
  std::vector<Component> components;
  components.reserve(kCount);
  struct Plan {
    // A reference is enough because a plan list is used only during the compile_each() call; the
    // temporary port string made below lasts until that full expression ends.
    const std::string& input;
    EncodingCallback encode;
    PatternOptions options;
  };
  const auto compile_each = [&components](std::initializer_list<Plan> plans) -> Expected<void> {
    for (const Plan& plan : plans) {
      auto component = Component::compile(plan.input, plan.encode, plan.options);
      if (!component) return Failure{component.error()};
      // Appending in plan order is what makes ComponentIndex a valid index, so the plan lists must
      // follow the enum.
      components.push_back(std::move(*component));
    }
    return {};
  };
  const std::string& hostname = *processed.hostname;
  // Accepts "[::1]", "{[::1]}" and "\[::1]" as IPv6 forms: the bracket comes first, or second
  // after a group brace or an escape. The length check keeps hostname[1] in range.
  const bool ipv6 = hostname.size() >= 2 && (hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '['));
  // The standard compares the port text with the default port before canonicalizing
  // it; browsers, and the conformance data with them, compare the canonical pattern, so
  // that "80 " with "http" is the default port too. Plain digits give the same result.
  const std::string& port = *processed.port;
  // Compiled here only to obtain the canonical port text. A failure just makes default_port false;
  // the same port is compiled again below, where errors are returned.
  auto port_component = Component::compile(port, canonicalize_port_of_pattern, kDefaultOptions);
  // The protocol is tested as literal text, so "http{s}?" with port "443" keeps its port pattern.
  const bool default_port = port_component && url::is_special_scheme(*processed.protocol) &&
                            is_default_port_of(*processed.protocol, port_component->pattern_string());
  // With "http" and "80" the port is compiled as an empty pattern, since a parsed URL carries no
  // port when it is the scheme's default, and views_of() then supplies an empty string.
  auto authority = compile_each({{*processed.protocol, canonicalize_protocol, kDefaultOptions},
                                 {*processed.username, canonicalize_username, kDefaultOptions},
                                 {*processed.password, canonicalize_password, kDefaultOptions},
                                 {hostname, ipv6 ? canonicalize_ipv6_hostname : canonicalize_hostname, kHostnameOptions},
                                 {default_port ? std::string() : port, canonicalize_port_of_pattern, kDefaultOptions}});
  if (!authority) return Failure{authority.error()};
  const PatternOptions case_options{"", "", options.ignore_case};
  // Reads the protocol component built by the first batch. "*" or "http{s}?" matches a special
  // scheme and selects the pathname delimiter and prefix; "data" matches none, so its pathname is
  // handled as opaque.
  const bool special = protocol_component_matches_special_scheme(components[kProtocol]);
  const PatternOptions path_options{kPathnameOptions.delimiter, kPathnameOptions.prefix, options.ignore_case};
  auto rest = compile_each({{*processed.pathname, special ? canonicalize_pathname : canonicalize_opaque_pathname,
                             special ? path_options : case_options},
                            {*processed.search, canonicalize_search, case_options},
                            {*processed.hash, canonicalize_hash, case_options}});
  if (!rest) return Failure{rest.error()};
  return UrlPattern(std::move(components));
}

bool UrlPattern::has_regexp_groups() const noexcept {
  return std::any_of(m_components.begin(), m_components.end(),
                     [](const Component& component) { return component.has_regexp_groups(); });
}

bool UrlPattern::is_linear() const noexcept {
  return std::all_of(m_components.begin(), m_components.end(),
                     [](const Component& component) { return component.is_linear(); });
}

// An absent port, query or fragment becomes an empty string, so a URL ending in a bare "?" matches
// like one without a query. The port string must be assigned before the view onto it is taken.
UrlPattern::ComponentViews UrlPattern::views_of(const url::Url& url, std::string& port) {
  port = url.port() ? std::to_string(*url.port()) : std::string();
  return ComponentViews{url.scheme(), url.username(), url.password(),          url.host(),
                        port,         url.pathname(), url.query().value_or(""), url.fragment().value_or("")};
}

UrlPattern::ComponentViews UrlPattern::views_of(const ComponentInputs& inputs) {
  ComponentViews views;
  std::copy(inputs.begin(), inputs.end(), views.begin());
  return views;
}

// A base URL that does not parse fails the input even when that input is absolute. The views refer
// to the local url and port, so they are copied into owning strings before returning.
std::optional<UrlPattern::ComponentInputs> UrlPattern::inputs_of(std::string_view input,
                                                                 std::optional<std::string_view> base_url) {
  std::optional<url::Url> base;
  if (base_url) {
    base = url::Url::parse(*base_url);
    if (!base) return std::nullopt;
  }
  const auto url = url::Url::parse(input, base ? &*base : nullptr);
  if (!url) return std::nullopt;
  std::string port;
  const ComponentViews views = views_of(*url, port);
  ComponentInputs inputs;
  std::copy(views.begin(), views.end(), inputs.begin());
  return inputs;
}

// Dereferences all eight members unchecked, relying on process_init() to give each a value for
// InitType::url.
std::optional<UrlPattern::ComponentInputs> UrlPattern::inputs_of(const UrlPatternInit& input) {
  auto processed = process_init(scalar_values(input), InitType::url);
  if (!processed) return std::nullopt;
  return ComponentInputs{*processed->protocol, *processed->username, *processed->password, *processed->hostname,
                         *processed->port,     *processed->pathname, *processed->search,   *processed->hash};
}

// One component that does not match decides; one that is undecided leaves the URL
// undecided unless another does not match.
regexp::Verdict UrlPattern::verdict(const ComponentViews& inputs) const {
  regexp::Verdict result = regexp::Verdict::match;
  for (std::size_t i = 0; i < kCount; ++i) {
    const regexp::Verdict component = m_components[i].exec(inputs[i]).verdict;
    if (component == regexp::Verdict::no_match) return component;
    if (component == regexp::Verdict::undecided) result = component;
  }
  return result;
}

// Unlike verdict(), stops at the first undecided component too, since exec() reports both outcomes
// as nullopt. Result strings are built only after all eight components have matched.
std::optional<UrlPatternResult> UrlPattern::match(const ComponentViews& inputs, std::vector<UrlPatternInput> given) const {
  std::array<regexp::Captures, kCount> captures;
  for (std::size_t i = 0; i < kCount; ++i) {
    auto component = m_components[i].exec(inputs[i]);
    if (component.verdict != regexp::Verdict::match) return std::nullopt;
    captures[i] = std::move(component.captures);
  }
  UrlPatternResult result;
  result.inputs = std::move(given);
  // Must list the fields in ComponentIndex order, because targets[i] receives the result of
  // m_components[i].
  UrlPatternComponentResult* targets[kCount] = {&result.protocol, &result.username, &result.password, &result.hostname,
                                                &result.port,     &result.pathname, &result.search,   &result.hash};
  for (std::size_t i = 0; i < kCount; ++i) {
    *targets[i] = component_result(m_components[i], std::string(inputs[i]), captures[i]);
  }
  return result;
}

regexp::Verdict UrlPattern::decide(const url::Url& url) const {
  std::string port;
  return verdict(views_of(url, port));
}

bool UrlPattern::test(const url::Url& url) const { return decide(url) == regexp::Verdict::match; }

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  const auto inputs = inputs_of(input, base_url);
  return inputs && verdict(views_of(*inputs)) == regexp::Verdict::match;
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  const auto inputs = inputs_of(input);
  return inputs && verdict(views_of(*inputs)) == regexp::Verdict::match;
}

std::optional<UrlPatternResult> UrlPattern::exec(const url::Url& url) const {
  std::string port;
  return match(views_of(url, port), {UrlPatternInput(url.href())});
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input, std::optional<std::string_view> base_url) const {
  const auto inputs = inputs_of(input, base_url);
  if (!inputs) return std::nullopt;
  // Records the strings as the caller passed them, not the canonicalized components that are
  // matched.
  std::vector<UrlPatternInput> given{UrlPatternInput(std::string(input))};
  if (base_url) given.emplace_back(std::string(*base_url));
  return match(views_of(*inputs), std::move(given));
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  const auto inputs = inputs_of(input);
  if (!inputs) return std::nullopt;
  return match(views_of(*inputs), {UrlPatternInput(input)});
}

}  // namespace quorix::access

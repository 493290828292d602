// Runs the URL Pattern Standard's public conformance data (read at run time from the
// shared test data) against access::UrlPattern, one test per case. Each case is driven
// as the data's own JavaScript harness drives it: construct, compare the normalized
// component patterns, then test() and exec() each input.
#include "access/url_pattern.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quorix::access {
namespace {

using nlohmann::json;

constexpr const char* kDataPath = QUORIX_SHARED_DIR "/testdata/urlpattern/urlpatterntestdata.json";

// Cases that cannot pass by design, keyed by the JSON of their "pattern" (and "inputs").
//
// Six dictionary patterns with only a hostname come without inputs, yet expect a match,
// an exactly empty port pattern, and hostname text cut at "#" or "/" or kept with "%".
// A dictionary without a port compiles its port to "*" by the URL Pattern Standard; the
// URL Standard refuses "%" in a domain; and the data's other cases (and browsers) refuse
// a hostname pattern that the URL parser would cut short. Their harness semantics
// cannot be derived from the data, so they are listed rather than guessed at.
constexpr std::string_view kInputlessHostname =
    "no inputs, and expectations that contradict the standard's handling of a {hostname} dictionary";
const std::map<std::string, std::string_view, std::less<>> kExpectedFailures = {
    {R"([{"hostname":"bad#hostname"}])", kInputlessHostname},
    {R"([{"hostname":"bad%hostname"}])", kInputlessHostname},
    {R"([{"hostname":"bad/hostname"}])", kInputlessHostname},
    {R"([{"hostname":"bad\nhostname"}])", kInputlessHostname},
    {R"([{"hostname":"bad\rhostname"}])", kInputlessHostname},
    {R"([{"hostname":"bad\thostname"}])", kInputlessHostname},
};

constexpr std::array<const char*, 8> kComponents{"protocol", "username", "password", "hostname",
                                                 "port",     "pathname", "search",   "hash"};

struct Case {
  std::size_t index = 0;
  json entry;
};

std::vector<Case> load_cases() {
  std::ifstream file(kDataPath);
  if (!file) return {Case{}};  // one case that reports the file as missing
  const json data = json::parse(file);
  std::vector<Case> cases;
  for (std::size_t i = 0; i < data.size(); ++i) cases.push_back(Case{i + 1, data[i]});
  return cases;
}

std::string key_of(const json& entry) {
  std::string key = entry.at("pattern").dump();
  if (entry.contains("inputs")) key += " " + entry.at("inputs").dump();
  return key;
}

// Failure messages show a case by its pattern and inputs.
void PrintTo(const Case& c, std::ostream* os) { *os << (c.entry.is_null() ? "no data" : key_of(c.entry)); }

UrlPatternInit init_of(const json& object) {
  UrlPatternInit init;
  const auto member = [&object](const char* name) -> std::optional<std::string> {
    if (!object.contains(name)) return std::nullopt;
    return object.at(name).get<std::string>();
  };
  init.protocol = member("protocol");
  init.username = member("username");
  init.password = member("password");
  init.hostname = member("hostname");
  init.port = member("port");
  init.pathname = member("pathname");
  init.search = member("search");
  init.hash = member("hash");
  init.base_url = member("baseURL");
  return init;
}

const std::optional<std::string>& member_of(const UrlPatternInit& init, std::string_view component) {
  const std::array<const std::optional<std::string>*, 8> members{&init.protocol, &init.username, &init.password,
                                                                 &init.hostname, &init.port,     &init.pathname,
                                                                 &init.search,   &init.hash};
  for (std::size_t i = 0; i < kComponents.size(); ++i) {
    if (component == kComponents[i]) return *members[i];
  }
  return init.base_url;
}

std::string_view pattern_of(const UrlPattern& pattern, std::string_view component) {
  if (component == "protocol") return pattern.protocol();
  if (component == "username") return pattern.username();
  if (component == "password") return pattern.password();
  if (component == "hostname") return pattern.hostname();
  if (component == "port") return pattern.port();
  if (component == "pathname") return pattern.pathname();
  if (component == "search") return pattern.search();
  return pattern.hash();
}

const UrlPatternComponentResult& result_of(const UrlPatternResult& result, std::string_view component) {
  if (component == "protocol") return result.protocol;
  if (component == "username") return result.username;
  if (component == "password") return result.password;
  if (component == "hostname") return result.hostname;
  if (component == "port") return result.port;
  if (component == "pathname") return result.pathname;
  if (component == "search") return result.search;
  return result.hash;
}

// The constructor's overloads, as JavaScript resolves them: (input, baseURL, options) and
// (input, options). Any other argument shape is a TypeError.
Expected<UrlPattern> construct(const json& args) {
  const auto options_of = [](const json& object) { return UrlPatternOptions{object.value("ignoreCase", false)}; };
  const std::size_t n = args.size();
  if (n == 0) return UrlPattern::create(UrlPatternInit{});
  const json& input = args[0];
  if (input.is_object()) {
    if (n == 1) return UrlPattern::create(init_of(input));
    if (n == 2 && args[1].is_object()) return UrlPattern::create(init_of(input), options_of(args[1]));
    return fail("a dictionary pattern takes no separate base URL");
  }
  const auto text = input.get<std::string>();
  if (n == 1) return UrlPattern::create(text);
  if (n == 2 && args[1].is_string()) return UrlPattern::create(text, args[1].get<std::string>());
  if (n == 2 && args[1].is_object()) return UrlPattern::create(text, std::nullopt, options_of(args[1]));
  if (n == 3 && args[1].is_string() && args[2].is_object()) {
    return UrlPattern::create(text, args[1].get<std::string>(), options_of(args[2]));
  }
  return fail("no constructor takes these arguments");
}

// The harness fills in component patterns that a case does not spell out: what the
// pattern gave, else "*" after an earlier given component, else the base URL's value.
std::string expected_pattern(const json& entry, std::string_view component) {
  const json& args = entry.at("pattern");
  const json expected_obj = entry.value("expected_obj", json::object());
  if (expected_obj.contains(component)) return expected_obj.at(component).get<std::string>();
  const json empty_list = entry.value("exactly_empty_components", json::array());
  if (std::find(empty_list.begin(), empty_list.end(), component) != empty_list.end()) return "";
  const bool dictionary = !args.empty() && args[0].is_object();
  if (dictionary && args[0].contains(component) && !args[0].at(component).get<std::string>().empty()) {
    return args[0].at(component).get<std::string>();
  }
  static const std::map<std::string_view, std::vector<std::string_view>> kEarlier{
      {"protocol", {}}, {"hostname", {"protocol"}}, {"port", {"protocol", "hostname"}}, {"username", {}},
      {"password", {}}, {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  if (dictionary) {
    for (std::string_view earlier : kEarlier.at(component)) {
      if (args[0].contains(earlier)) return "*";
    }
  }
  std::optional<url::Url> base;
  if (dictionary && args[0].contains("baseURL")) base = url::Url::parse(args[0].at("baseURL").get<std::string>());
  else if (args.size() > 1 && args[1].is_string()) base = url::Url::parse(args[1].get<std::string>());
  if (base && component != "username" && component != "password") {
    if (component == "protocol") return std::string(base->scheme());
    if (component == "hostname") return std::string(base->host());
    if (component == "port") return base->port() ? std::to_string(*base->port()) : "";
    if (component == "pathname") return std::string(base->pathname());
    if (component == "search") return std::string(base->query().value_or(""));
    return std::string(base->fragment().value_or(""));
  }
  return "*";
}

class UrlPatternConformance : public testing::TestWithParam<Case> {
 protected:
  void TearDown() override;
  void run_case(const json& entry);
  void check_match(const UrlPattern& pattern, const json& entry);

  static inline int s_passed = 0;
  static inline int s_failed = 0;
  static inline int s_expected_failures = 0;

 public:
  static void print_summary() {
    if (s_passed + s_failed + s_expected_failures == 0) return;
    std::printf("URL Pattern conformance summary: passed %d of %d cases; %d on the expectations list; %d failing\n",
                s_passed, s_passed + s_failed + s_expected_failures, s_expected_failures, s_failed);
  }
};

void UrlPatternConformance::TearDown() {
  if (GetParam().entry.is_null()) return;
  if (IsSkipped()) ++s_expected_failures;
  else if (HasFailure()) ++s_failed;
  else ++s_passed;
}

// The test() and exec() results for the arguments in `inputs`.
std::optional<UrlPatternResult> exec_inputs(const UrlPattern& pattern, const json& inputs, bool& test_result) {
  if (inputs.empty()) {
    test_result = pattern.test(UrlPatternInit{});
    return pattern.exec(UrlPatternInit{});
  }
  if (inputs[0].is_object()) {
    const UrlPatternInit init = init_of(inputs[0]);
    test_result = pattern.test(init);
    return pattern.exec(init);
  }
  const auto text = inputs[0].get<std::string>();
  std::optional<std::string> base;
  if (inputs.size() > 1) base = inputs[1].get<std::string>();
  test_result = pattern.test(text, base);
  return pattern.exec(text, base);
}

void UrlPatternConformance::check_match(const UrlPattern& pattern, const json& entry) {
  const json& inputs = entry.value("inputs", json::array());
  const json& expected = entry.at("expected_match");
  if (expected.is_string()) {
    // A dictionary with a separate base URL string: the C++ API has no such overload.
    EXPECT_TRUE(inputs.size() == 2 && inputs[0].is_object() && inputs[1].is_string()) << "an \"error\" match on other inputs";
    return;
  }
  bool test_result = false;
  const auto result = exec_inputs(pattern, inputs, test_result);
  EXPECT_EQ(test_result, !expected.is_null()) << "test()";
  if (expected.is_null()) {
    EXPECT_FALSE(result.has_value()) << "exec() should not match";
    return;
  }
  ASSERT_TRUE(result.has_value()) << "exec() should match";
  const json& expected_inputs = expected.contains("inputs") ? expected.at("inputs") : inputs;
  ASSERT_EQ(result->inputs.size(), expected_inputs.size()) << "exec() result.inputs";
  for (std::size_t i = 0; i < expected_inputs.size(); ++i) {
    if (expected_inputs[i].is_string()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result->inputs[i])) << "inputs[" << i << "]";
      EXPECT_EQ(std::get<std::string>(result->inputs[i]), expected_inputs[i].get<std::string>());
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<UrlPatternInit>(result->inputs[i])) << "inputs[" << i << "]";
    const UrlPatternInit expected_init = init_of(expected_inputs[i]);
    for (const char* component : kComponents) {
      EXPECT_EQ(member_of(std::get<UrlPatternInit>(result->inputs[i]), component), member_of(expected_init, component))
          << "inputs[" << i << "]." << component;
    }
  }
  const json empty_list = entry.value("exactly_empty_components", json::array());
  for (const char* component : kComponents) {
    json expected_component = expected.value(component, json());
    if (expected_component.is_null()) {
      // Not spelled out: an empty input, captured by the default wildcard unless the
      // component's pattern is exactly empty.
      expected_component = {{"input", ""}, {"groups", json::object()}};
      if (std::find(empty_list.begin(), empty_list.end(), component) == empty_list.end()) {
        expected_component["groups"]["0"] = "";
      }
    }
    const UrlPatternComponentResult& actual = result_of(*result, component);
    EXPECT_EQ(actual.input, expected_component.at("input").get<std::string>()) << component << ".input";
    std::map<std::string, std::optional<std::string>> expected_groups;
    for (const auto& [name, value] : expected_component.at("groups").items()) {
      expected_groups[name] = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
    }
    const std::map<std::string, std::optional<std::string>> actual_groups(actual.groups.begin(), actual.groups.end());
    EXPECT_EQ(actual_groups, expected_groups) << component << ".groups";
  }
}

void UrlPatternConformance::run_case(const json& entry) {
  const auto pattern = construct(entry.at("pattern"));
  if (entry.value("expected_obj", json()) == "error") {
    EXPECT_FALSE(pattern.has_value()) << "construction should fail";
    return;
  }
  ASSERT_TRUE(pattern.has_value()) << "construction failed: " << pattern.error();
  for (const char* component : kComponents) {
    EXPECT_EQ(pattern_of(*pattern, component), expected_pattern(entry, component)) << "pattern of " << component;
  }
  if (entry.contains("expected_match")) check_match(*pattern, entry);
}

TEST_P(UrlPatternConformance, Case) {
  const json& entry = GetParam().entry;
  if (entry.is_null()) GTEST_SKIP() << "conformance data not found at " << kDataPath;
  SCOPED_TRACE(key_of(entry));
  const auto expected_failure = kExpectedFailures.find(key_of(entry));
  if (expected_failure == kExpectedFailures.end()) {
    run_case(entry);
    return;
  }
  // Listed cases must still fail; one that passes should come off the list.
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                        &failures);
    run_case(entry);
  }
  if (failures.size() == 0) FAIL() << "passes now; remove it from kExpectedFailures";
  GTEST_SKIP() << "expected failure: " << expected_failure->second;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  if (info.param.entry.is_null()) return "MissingData";
  std::string name = "Case" + std::to_string(info.param.index) + "_";
  for (char c : info.param.entry.at("pattern").dump()) {
    if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
    else if (name.back() != '_') name.push_back('_');
    if (name.size() > 60) break;
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Data, UrlPatternConformance, testing::ValuesIn(load_cases()), case_name);

class SummaryPrinter : public testing::Environment {
 public:
  void TearDown() override { UrlPatternConformance::print_summary(); }
};

const testing::Environment* const kSummary = testing::AddGlobalTestEnvironment(new SummaryPrinter);

}  // namespace
}  // namespace quorix::access

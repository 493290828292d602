/*
 * Checks the JavaScript text that PageScripts builds for a web view, without running it. The
 * helpers make a PageScripts with a fixed key and pattern and ask for the list of the "main" view;
 * the tests then search the sources by position in that list: 0 to 3 are the host scripts, and
 * facility scripts follow from 4. Tests that change the order or number of host scripts must
 * therefore change these indexes too. The shims and the main-frame guard come from free functions
 * and are checked on their own.
 */
#include "bridge/page_scripts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

nlohmann::json brownfield() { return {{"pattern", "brownfield"}}; }

// Key and pattern are fixed, so a difference between two results can come only from the OS name or
// the freeze setting.
PageScripts page_scripts(std::string os_name = "windows", bool freeze_prototype = false) {
  return PageScripts(kKey, std::move(os_name), freeze_prototype, brownfield());
}

std::vector<InitScript> main_list(const PageScripts& scripts, const std::vector<InitScript>& facilities = {}) {
  return scripts.for_web_view({.window_label = "main", .web_view_label = "main"}, facilities);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(PageScripts, ListsTheHostScriptsThenTheFacilityScriptsInTheirOrder) {
  const auto scripts = page_scripts();
  const std::vector<InitScript> facilities = {{"first();", true}, {"second();", false}};
  const auto list = main_list(scripts, facilities);
  // Four host scripts plus the two facilities passed in; the assertion stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_TRUE(contains(list[0].source, "Object.defineProperty(window, '__QUORIX_HOST__', { value: true })"));
  EXPECT_TRUE(contains(list[0].source, "window.__QUORIX_BRIDGE__ = { plugins: {} }"));
  EXPECT_TRUE(contains(list[1].source, "Object.defineProperty(bridge, 'postMessage'"));
  EXPECT_TRUE(contains(list[2].source, "'metadata'"));
  EXPECT_TRUE(contains(list[3].source, "'__QUORIX_PATTERN__'"));
  // Each facility is wrapped in a function of its own, so its top-level declarations stay local to
  // it, and its main-frame flag is carried over unchanged.
  EXPECT_EQ(list[4], (InitScript{"(function () { first(); })();", true}));
  EXPECT_EQ(list[5], (InitScript{"(function () { second(); })();", false})) << "a facility keeps its frame rule";
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(list[i].main_frame_only) << "host script " << i;
}

TEST(PageScripts, TheBundleRunsPatternRoutingCoreAndEventScriptsInOrderInOneFunction) {
  const auto bundle = main_list(page_scripts())[3].source;
  const auto pattern = bundle.find("'__QUORIX_PATTERN__'");
  const auto routing = bundle.find("Object.defineProperty(bridge, 'ipc'");
  const auto core = bundle.find("define('invoke', invoke)");
  const auto events = bundle.find("'__internal_unstable_listeners_function_id__'");
  ASSERT_NE(pattern, std::string::npos);
  EXPECT_LT(pattern, routing);
  EXPECT_LT(routing, core);
  EXPECT_LT(core, events);
  // The chain of comparisons fails by itself if an earlier part is missing, since nothing is
  // greater than npos. A missing last part would pass it, so that one needs its own check.
  EXPECT_NE(events, std::string::npos);
  EXPECT_TRUE(contains(bundle, R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"));
  EXPECT_TRUE(contains(bundle, R"(const isolationOrigin = JSON.parse('""');)"));
}

TEST(PageScripts, TemplatesTheInvokeKeyOnceIntoTheInvokeScriptOnly) {
  const auto scripts = page_scripts();
  const auto list = main_list(scripts);
  EXPECT_TRUE(contains(list[1].source, R"(const invokeKey = JSON.parse('"0123456789abcdefghij"');)"));
  // The total runs over every script in the list, so a second copy of the key fails the test
  // whichever script it lands in.
  std::size_t seen = 0;
  for (const auto& script : list) seen += count(script.source, kKey);
  EXPECT_EQ(seen, 1u);
  EXPECT_TRUE(contains(list[1].source, "function processIpcMessage(message) {"));
  EXPECT_TRUE(contains(list[1].source, R"(const fetchChannelDataCommand = JSON.parse('"plugin:__CHANNEL__|fetch"');)"));
  EXPECT_TRUE(contains(list[1].source, "'Quorix-Invoke-Key'"));
  // The message is built from the invokeKey variable rather than from the key's text, which keeps
  // the count above at one.
  EXPECT_TRUE(contains(list[1].source, R"("__QUORIX_KEY__":${JSON.stringify(invokeKey)})"));
}

TEST(PageScripts, WritesTheLabelsAsJsonStringsDirectly) {
  const auto list = page_scripts().for_web_view({.window_label = "w\"1", .web_view_label = "v'2"}, {});
  // The label is written straight in as a double-quoted literal, so its double quote needs a
  // backslash, while the single quote in the other label stays as it is.
  EXPECT_TRUE(contains(list[2].source, R"(currentWindow: { label: "w\"1" })"));
  EXPECT_TRUE(contains(list[2].source, R"(currentWebview: { label: "v'2" })"));
}

TEST(PageScripts, CompletesTheOsDependentPartsForEitherOs) {
  struct Case {
    std::string os_name;
    std::string sep;
    std::string delimiter;
  };
  // These values pass through two readers. For the Windows separator the script holds four
  // backslashes; the JavaScript string literal turns them into two, and JSON.parse turns those
  // into the one that is wanted.
  const Case cases[] = {
      {"windows", R"(sep: JSON.parse('"\\\\"'))", R"(delimiter: JSON.parse('";"'))"},
      {"linux", R"(sep: JSON.parse('"/"'))", R"(delimiter: JSON.parse('":"'))"},
  };
  for (const auto& c : cases) {
    const auto scripts = page_scripts(c.os_name);
    const auto os = "const osName = JSON.parse('\"" + c.os_name + "\"');";
    EXPECT_TRUE(contains(main_list(scripts)[1].source, os)) << c.os_name;
    EXPECT_TRUE(contains(main_list(scripts)[3].source, os)) << c.os_name;
    EXPECT_TRUE(contains(scripts.core_facility_script("window")->source, os)) << c.os_name;
    const auto path = scripts.core_facility_script("path")->source;
    EXPECT_TRUE(contains(path, c.sep)) << path;
    EXPECT_TRUE(contains(path, c.delimiter)) << path;
  }
}

TEST(PageScripts, ReachesHostProtocolsOverHttpsOnlyWhenTheWindowSaysSo) {
  const auto scripts = page_scripts();
  // The third field selects the scheme for each web view, so one PageScripts object must be able
  // to give both answers.
  const auto http = scripts.for_web_view({"main", "main", false}, {})[3].source;
  const auto https = scripts.for_web_view({"main", "main", true}, {})[3].source;
  EXPECT_TRUE(contains(http, R"(const protocolScheme = JSON.parse('"http"');)"));
  EXPECT_TRUE(contains(https, R"(const protocolScheme = JSON.parse('"https"');)"));
}

TEST(PageScripts, FreezesTheObjectPrototypeOnlyWhenTheSettingIsOn) {
  EXPECT_FALSE(contains(main_list(page_scripts("windows", false))[3].source, "Object.freeze(Object.prototype)"));
  const auto frozen = main_list(page_scripts("windows", true))[3].source;
  ASSERT_TRUE(contains(frozen, "Object.freeze(Object.prototype)"));
  // The freeze has to stand before the pattern script, the first of the bundle's other parts, so
  // that the prototype is already frozen when they run.
  EXPECT_LT(frozen.find("Object.freeze(Object.prototype)"), frozen.find("'__QUORIX_PATTERN__'"));
}

TEST(PageScripts, OnlyThePathEventAndWindowFacilitiesHaveCoreScripts) {
  const auto scripts = page_scripts();
  for (const char* name : {"path", "event", "window"}) {
    const auto script = scripts.core_facility_script(name);
    ASSERT_TRUE(script) << name;
    EXPECT_TRUE(script->main_frame_only) << name;
  }
  // For these names the result must be empty, which a caller has to test before reading the
  // source.
  for (const char* name : {"webview", "app", "resources", "image", "menu", "opener", "__CHANNEL__"}) {
    EXPECT_FALSE(scripts.core_facility_script(name)) << name;
  }
  EXPECT_TRUE(contains(scripts.core_facility_script("event")->source, "function unregisterListener(event, eventId)"));
  EXPECT_TRUE(contains(scripts.core_facility_script("window")->source, "'data-quorix-drag-region'"));
}

TEST(PageScripts, LeavesNoPlaceholderInAnyScript) {
  for (const char* os : {"windows", "linux"}) {
    // Freezing is switched on so that the optional freeze script is searched for leftovers as
    // well.
    const auto scripts = page_scripts(os, true);
    std::vector<std::string> all;
    for (const auto& script : main_list(scripts)) all.push_back(script.source);
    for (const char* name : {"path", "event", "window"}) all.push_back(scripts.core_facility_script(name)->source);
    // The shims and the relay are not in a web view's list, so they are added by hand; a new
    // script with placeholders needs the same.
    all.push_back(ipc_shim_script(kWebView2NativePost));
    all.push_back(ipc_shim_script(relayed_post_expression()));
    all.push_back(message_relay_script("window.post"));
    for (const auto& source : all) {
      EXPECT_FALSE(contains(source, "__TEMPLATE_")) << source;
      EXPECT_FALSE(contains(source, "__RAW_")) << source;
    }
  }
}

TEST(IpcShim, DefinesTheIpcGlobalAroundTheEnginesPostFunction) {
  const auto shim = ipc_shim_script(kWebView2NativePost);
  // bind fixes the receiver: without it, calling post on its own would lose webview as its this
  // value.
  EXPECT_TRUE(contains(shim, "const post = window.chrome.webview.postMessage.bind(window.chrome.webview);"));
  EXPECT_TRUE(contains(shim, "Object.defineProperty(window, 'ipc'"));
  EXPECT_TRUE(contains(shim, "Object.freeze("));
}

TEST(MainFrameOnlyScript, GuardsTheScriptWithTheTopFrameTestAndClosesItsBlockAfterATrailingComment) {
  // window.top equals window.self only in the top frame, so in an embedded frame the whole block
  // is skipped.
  EXPECT_EQ(main_frame_only_script("var a = 1; // the end"),
            "if (window.top === window.self) {\nvar a = 1; // the end\n}");
}

}  // namespace
}  // namespace quorix::bridge

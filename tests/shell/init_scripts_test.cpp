/*
 * Checks which initialization scripts the main web view receives and in what order. Each test
 * builds an application on the headless backend, posts work that reads the scripts from the open
 * window and then closes it, and compares them after run has returned. The expected list comes
 * from PageScripts itself, so the order and the inputs are tested here, not the text of each
 * script.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/page_scripts.hpp"
#include "opener/opener_plugin.hpp"
#include "shell/application.hpp"
#include "shell/headless/backend.hpp"

namespace quorix::shell {
namespace {

/// The main web view's initialization scripts, for pages completed for `os_name`.
std::vector<InitScript> main_init_scripts(std::string os_name, std::string* invoke_key = nullptr) {
  Builder builder;
  builder.register_plugin(std::make_unique<opener::OpenerPlugin>(opener::OpenerOptions{.intercept_link_clicks = true}));
  builder.set_page_os_name(os_name);
  HeadlessBackend backend;
  auto application = Application::build(std::move(builder), context::build_app_context({}), backend);
  if (!application) throw std::runtime_error(application.error());
  std::vector<InitScript> scripts;
  backend.post([&] {
    // Copied before the close request, while the window can still be looked up.
    scripts = backend.window("main")->setup.init_scripts;
    backend.request_close("main");
  });
  if ((*application)->run({}) != 0) throw std::runtime_error("the application did not end normally");
  // Each builder makes its own random key, so the caller needs this one to build matching scripts.
  if (invoke_key) *invoke_key = (*application)->invoke_key();
  return scripts;
}

TEST(InitScripts, TheMainWebViewGetsTheHostScriptsThenTheOpenerPathEventAndWindowScripts) {
  std::string key;
  const auto scripts = main_init_scripts("windows", &key);
  const bridge::PageScripts expected_scripts(key, "windows", false, {{"pattern", "brownfield"}});
  const opener::OpenerPlugin opener({.intercept_link_clicks = true});
  const auto expected = expected_scripts.for_web_view(
      {.window_label = "main", .web_view_label = "main"},
      {*opener.page_script(), *expected_scripts.core_facility_script("path"),
       *expected_scripts.core_facility_script("event"), *expected_scripts.core_facility_script("window")});
  // Four scripts are passed in above; the other four are the host's own and come first.
  ASSERT_EQ(scripts.size(), 8u);
  EXPECT_EQ(scripts, expected);
  EXPECT_NE(scripts[1].source.find(key), std::string::npos) << "the run's own key is templated in";
}

TEST(InitScripts, ThePlatformsOsNameIsTheDefault) {
  Builder builder;
  HeadlessBackend backend;
  auto application = Application::build(std::move(builder), context::build_app_context({}), backend);
  ASSERT_TRUE(application);
  std::string invoke_script;
  backend.post([&] {
    // The invoke script is second with or without plug-ins, because the host scripts lead the
    // list.
    invoke_script = backend.window("main")->setup.init_scripts.at(1).source;
    backend.request_close("main");
  });
  ASSERT_EQ((*application)->run({}), 0);
  const auto os = "const osName = JSON.parse('\"" + std::string(bridge::kPlatformOsName) + "\"');";
  EXPECT_NE(invoke_script.find(os), std::string::npos);
}

}  // namespace
}  // namespace quorix::shell

/*
 * Runs the application on a headless backend and checks a run from the opening of its windows to
 * its exit status. A test builds the application, may post work, and then calls run, which makes
 * the test's own thread the UI thread. Posted work waits for the loop, by which time the
 * configured windows are open, so it can inspect what the backend recorded and end the run by
 * closing them. Setup that fails comes out of run as a SetupFailure, whereas a backend that cannot
 * be prepared already fails the build.
 */
#include "shell/application.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "shell/headless/backend.hpp"
#include "shell/setup_failure.hpp"
#include "tests/support/bridge_harness.hpp"
#include "tests/support/diagnostics.hpp"

namespace quorix::shell {
namespace {

using ::testing::ElementsAre;

// Turns a failed build into an exception carrying its error text, so a test stops there instead of
// using an empty result. The application goes on using the backend in its run, so tests declare
// the backend first and it is destroyed last.
std::unique_ptr<Application> build(HeadlessBackend& backend, context::AppContext context) {
  auto application = Application::build(Builder{}, std::move(context), backend);
  if (!application) throw std::runtime_error(application.error());
  return std::move(application).value();
}

// Builds with the client's own context, made from an empty asset table.
std::unique_ptr<Application> build(HeadlessBackend& backend) {
  return build(backend, context::build_app_context({}));
}

/// Records run events as "kind:label" texts.
struct EventLog {
  std::vector<std::string> entries;
  // The callback keeps a pointer to this log, so the log must outlive the run it is passed to.
  RunCallback callback() {
    return [this](RunEvent& event) {
      // Indexed by the numeric value of the event's kind, so the names must stay in the order of
      // the enumerators.
      static constexpr const char* kNames[] = {"ready", "close_requested", "destroyed", "exit_requested", "exit"};
      // An event without a label is recorded as its kind alone: "ready", but "destroyed:main".
      entries.push_back(std::string(kNames[static_cast<int>(event.kind)]) +
                        (event.label.empty() ? "" : ":" + std::string(event.label)));
    };
  }
};

TEST(Application, OpensTheMainWindowOnReadyAndExitsWithZeroWhenItCloses) {
  HeadlessBackend backend;
  auto application = build(backend);
  EventLog log;
  // Queued before the loop starts; it runs once the main window has been opened.
  backend.post([&] {
    const auto* window = backend.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->definition.title, "Quorix");
    EXPECT_TRUE(window->definition.maximized);
    EXPECT_EQ(application->window_labels(), std::vector<std::string>{"main"});
    backend.request_close("main");
  });
  EXPECT_EQ(application->run(log.callback()), 0);
  // The close request yields the two window events first; with no window left, the exit is then
  // requested and, as nothing prevents it, carried out.
  EXPECT_THAT(log.entries,
              ElementsAre("ready", "close_requested:main", "destroyed:main", "exit_requested", "exit"));
  EXPECT_TRUE(application->window_labels().empty());
}

TEST(Application, LoadsTheStartUrlWithTheBrowsingDataFolder) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  // The main window's own address is left as built, so the web view is expected to start at
  // exactly this one.
  context.config.build.frontend_dist = *url::Url::parse("https://erp.example.test/");
  auto application = build(backend, std::move(context));
  backend.post([&] {
    const auto& setup = backend.window("main")->setup;
    EXPECT_EQ(setup.start_url, "https://erp.example.test/");
    ASSERT_TRUE(setup.data_folder);
    // Compares the last path component alone, which keeps the test independent of where the
    // machine puts such folders.
    EXPECT_EQ(setup.data_folder->filename(), "com.quorix.desktop");
    backend.request_close("main");
  });
  EXPECT_EQ(application->run({}), 0);
}

TEST(Application, CreatesOnlyTheWindowsMarkedForCreation) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  auto second = context::main_window();
  second.label = "second";
  // The definition stays in the configuration, but no window may come of it.
  second.create = false;
  auto third = context::main_window();
  third.label = "third";
  context.config.windows.push_back(second);
  context.config.windows.push_back(third);
  auto application = build(backend, std::move(context));
  backend.post([&] {
    // The labels follow the order of the configuration, with the second one missing.
    EXPECT_EQ(application->window_labels(), (std::vector<std::string>{"main", "third"}));
    backend.request_close("main");
    EXPECT_EQ(application->window_labels(), std::vector<std::string>{"third"}) << "one window is still open";
    // The run goes on while a window is open, so this one has to be closed as well.
    backend.request_close("third");
  });
  EXPECT_EQ(application->run({}), 0);
}

TEST(Application, AWindowThatCannotBeCreatedEndsTheLoopWithASetupFailure) {
  // Makes the creation of a window fail with this text, which must reappear after the setup prefix
  // in the exception.
  HeadlessBackend backend({.window_failure = "no web engine"});
  auto application = build(backend);
  bool ran_after_failure = false;
  // Queued before the run, yet it must not execute: the ready event comes first and its failure
  // ends the loop.
  backend.post([&] { ran_after_failure = true; });
  try {
    application->run({});
    FAIL() << "run should re-raise the setup failure";
  } catch (const SetupFailure& failure) {
    EXPECT_STREQ(failure.what(), "Failed to setup app: no web engine");
  }
  EXPECT_FALSE(ran_after_failure) << "the loop ends with the event that failed";
}

TEST(Application, AnUnparsableWindowAddressIsASetupFailure) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  // A mailto address cannot serve as a base, so the relative "orders" below has nothing to be
  // resolved against; an https address would have worked.
  context.config.build.frontend_dist = *url::Url::parse("mailto:erp@example.test");
  context.config.windows.front().url = "orders";
  auto application = build(backend, std::move(context));
  // The build above lies outside this check, so the failure has to come from the run.
  EXPECT_THROW(application->run({}), SetupFailure);
}

TEST(Application, PreventedExitKeepsTheLoopRunningAndFailedPostedWorkDoesNotEndIt) {
  HeadlessBackend backend;
  auto application = build(backend);
  int exit_requests = 0;
  bool ran_after_failure = false;
  // Closing the only window makes the application request its exit, which the run callback below
  // refuses. The next piece of work therefore runs with no window open.
  backend.post([&] { backend.request_close("main"); });
  backend.post([&] {
    EXPECT_EQ(exit_requests, 1) << "the loop survived the prevented exit";
    application->post([] { throw std::runtime_error("posted work failed"); });
    application->post([&] {
      ran_after_failure = true;
      // No window is left whose closing could end the loop, so it is ended directly.
      backend.quit();
    });
  });
  int status = -1;
  // Captures standard error for the whole run, so the comparison below also fails if anything else
  // is logged.
  const auto diagnostics = testing::standard_error_of([&] {
    status = application->run([&](RunEvent& event) {
      if (event.kind == RunEvent::Kind::exit_requested) {
        ++exit_requests;
        // The event arrives by reference, and this is how the callback gives its answer.
        event.prevent_exit = true;
      }
    });
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ran_after_failure) << "a failure of posted work ends that work, not the loop";
  EXPECT_EQ(diagnostics, "work posted to the UI thread failed: \"posted work failed\"\n");
}

TEST(Application, WorkPostedFromOtherThreadsRunsOnTheUiThreadInPostOrder) {
  HeadlessBackend backend;
  auto application = build(backend);
  constexpr int kThreads = 4;
  constexpr int kPostsEach = 200;
  // Needs no lock: posted work fills it on the UI thread, and the test reads it after the run.
  std::vector<std::vector<int>> seen(kThreads);
  const auto ui_thread = std::this_thread::get_id();
  int off_thread_runs = 0;
  std::atomic<int> finished_threads = 0;
  std::vector<std::thread> posters;

  // Starts the threads from inside the loop, so they post while it is running.
  backend.post([&] {
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&, t] {
        for (int i = 0; i < kPostsEach; ++i) {
          application->post([&, t, i] {
            if (std::this_thread::get_id() != ui_thread) ++off_thread_runs;
            seen[t].push_back(i);
          });
        }
        // A thread counts itself after its own posts, so whoever brings the count to 4 knows that
        // all 800 are queued, and the close lands behind them. The atomic increment lets just one
        // thread see that value.
        if (++finished_threads == kThreads) application->post([&] { backend.request_close("main"); });
      });
    }
  });
  EXPECT_EQ(application->run({}), 0);
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(off_thread_runs, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPostsEach)) << "thread " << t;
    // Checks the order within one thread; how the threads interleave is left open.
    EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "thread " << t << " kept its order";
  }
}

TEST(Application, EvaluatesScriptsFromAnyThreadOnTheUiThreadInOrder) {
  HeadlessBackend backend;
  auto application = build(backend);
  constexpr int kThreads = 3;
  constexpr int kScripts = 100;
  std::vector<std::thread> evaluators;
  std::atomic<int> failures = 0;
  backend.post([&] {
    EXPECT_TRUE(application->web_view_exists("main"));
    EXPECT_FALSE(application->web_view_exists("other"));
    // An unknown label is reported to the caller at once.
    EXPECT_FALSE(application->evaluate_script("other", "1"));
    for (int t = 0; t < kThreads; ++t) {
      evaluators.emplace_back([&, t] {
        for (int i = 0; i < kScripts; ++i) {
          if (!application->evaluate_script("main", std::to_string(t) + ":" + std::to_string(i))) ++failures;
        }
      });
    }
    // This blocks the UI thread, so it also shows that an evaluation returns without waiting for
    // that thread; otherwise the join would never end.
    for (auto& evaluator : evaluators) evaluator.join();
    EXPECT_TRUE(backend.window("main")->evaluated_scripts.empty()) << "scripts wait for the UI thread";
    // Posted after every evaluation was queued, so it runs after them.
    backend.post([&] {
      // Copied, because the window and its record go with the close on the next line. Closing
      // before the assertion below also ends the loop if that assertion leaves the lambda early.
      const auto scripts = backend.window("main")->evaluated_scripts;
      backend.request_close("main");
      EXPECT_FALSE(application->evaluate_script("main", "late")) << "the web view is gone";
      ASSERT_EQ(scripts.size(), static_cast<std::size_t>(kThreads * kScripts));
      std::vector<int> next(kThreads, 0);
      for (const auto& script : scripts) {
        const int thread = std::stoi(script.substr(0, script.find(':')));
        // Scripts read "thread:index". After "2:17", the next one from thread 2 must be "2:18",
        // whatever the other threads put between them.
        EXPECT_EQ(std::stoi(script.substr(script.find(':') + 1)), next[thread]++) << "thread " << thread;
      }
    });
  });
  EXPECT_EQ(application->run({}), 0);
  EXPECT_EQ(failures, 0);
}

TEST(Application, GivesTheWebViewTheBrowserArgumentsAndTheBridgeProtocols) {
  HeadlessBackend backend;
  auto application = build(backend);
  backend.post([&] {
    const auto& setup = backend.window("main")->setup;
    EXPECT_EQ(setup.browser_arguments,
              "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
              "--autoplay-policy=no-user-gesture-required");
    EXPECT_TRUE(setup.protocols.contains("ipc"));
    EXPECT_TRUE(setup.protocols.contains("quorix"));
    EXPECT_EQ(setup.protocols.size(), 2u);
    // Only the invoke endpoint reads bodies, and only of calls that carry the run's key.
    ASSERT_EQ(setup.body_rules.size(), 2u);
    auto call = testing::invoke_post("/greet", application->invoke_key());
    // The same call is accepted for one protocol and refused for the other, so the rule depends on
    // the protocol as well as on the key.
    EXPECT_TRUE(setup.body_rules.at("ipc")(call));
    EXPECT_FALSE(setup.body_rules.at("quorix")(call));
    // Changes nothing but the key, so the refusal that follows can be put down to it.
    call.headers.set(std::string(names::kInvokeKeyHeader), "guessed");
    EXPECT_FALSE(setup.body_rules.at("ipc")(call));
    EXPECT_TRUE(setup.on_message);
    backend.request_close("main");
  });
  EXPECT_EQ(application->run({}), 0);
}

TEST(Application, AnUnusableProxyIsASetupFailure) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  // The address is well formed, but its scheme is not one the application accepts for a proxy,
  // unlike the socks5 address in the next test.
  context.config.windows.front().proxy_url = "ftp://proxy.example";
  auto application = build(backend, std::move(context));
  EXPECT_THROW(application->run({}), SetupFailure);
}

TEST(Application, GivesTheWebViewTheSettingsOfItsDefinition) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  auto& window = context.config.windows.front();
  window.zoom_hotkeys_enabled = true;
  window.incognito = true;
  window.proxy_url = "socks5://127.0.0.1:1080";
  auto application = build(backend, std::move(context));
  backend.post([&] {
    const auto& setup = backend.window("main")->setup;
    EXPECT_TRUE(setup.settings.zoom_keys_enabled);
    EXPECT_TRUE(setup.settings.private_browsing);
    EXPECT_EQ(setup.settings.proxy_server, "socks5://127.0.0.1:1080");
    // The proxy reaches the web view twice, as a setting and as an argument; the leading space
    // shows that it is appended to the other arguments.
    EXPECT_TRUE(setup.browser_arguments.ends_with(" --proxy-server=socks5://127.0.0.1:1080"));
    backend.request_close("main");
  });
  EXPECT_EQ(application->run({}), 0);
}

TEST(Application, ASettingNoEngineHonoursFailsSetUpNamingIt) {
  HeadlessBackend backend;
  auto context = context::build_app_context({});
  context.config.windows.front().browser_extensions_enabled = true;
  auto application = build(backend, std::move(context));
  // Ends a run that wrongly went ahead.
  backend.post([&] {
    if (backend.window("main")) backend.request_close("main");
  });
  try {
    application->run({});
    ADD_FAILURE() << "the run ends with a setup failure";
  } catch (const SetupFailure& failure) {
    const std::string what = failure.what();
    // Compares the beginning only, leaving open the reason given after the colon.
    EXPECT_TRUE(what.starts_with("Failed to setup app: cannot apply the web view's browser extensions setting: "))
        << what;
  }
  EXPECT_EQ(backend.window("main"), nullptr) << "no window without its web view's settings";
}

TEST(Application, FailsToBuildWhenThePlatformCannotBePrepared) {
  HeadlessBackend backend({.prepare_failure = "cannot open display"});
  // Calls the real build, since the helper above would turn the error into an exception.
  auto application = Application::build(Builder{}, context::build_app_context({}), backend);
  ASSERT_FALSE(application);
  EXPECT_EQ(application.error(), "cannot open display");
}

}  // namespace
}  // namespace quorix::shell

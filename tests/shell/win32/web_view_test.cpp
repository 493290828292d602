#include "shell/win32/web_view.hpp"

#include <gtest/gtest.h>

#include "tests/shell/win32/fake_webview2.hpp"

namespace quorix::shell::win32 {
namespace {

using namespace std::chrono_literals;

/// How the stand-in runtime's entry point answers.
enum class EnvironmentCreation { never_answers, refuses_the_call, answers_failure, answers };

/// What the entry point below does; set by each case. The runtime calls back on the UI
/// thread, which is the test's.
struct StandInRuntime {
  EnvironmentCreation creation = EnvironmentCreation::never_answers;
  ComPtr<fake::Environment> environment;
  ComPtr<webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> waiting;
};
// Global because the entry point is a plain function with no parameter through which a case could
// be passed.
StandInRuntime g_runtime;

HRESULT STDMETHODCALLTYPE create_environment(
    bool, int, PCWSTR, IUnknown*, webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  switch (g_runtime.creation) {
    case EnvironmentCreation::refuses_the_call:
      return E_ACCESSDENIED;
    case EnvironmentCreation::answers_failure:
      // Calls back before the entry point itself returns, so create has to cope with an answer
      // that arrives during its own call.
      return done->Invoke(E_ABORT, nullptr);
    case EnvironmentCreation::answers:
      return done->Invoke(S_OK, g_runtime.environment.get());
    case EnvironmentCreation::never_answers:
      break;
  }
  // Keeps the handler alive, as a runtime still at work would. The added reference is the one that
  // adopt takes over, so it is given back when g_runtime is next assigned.
  done->AddRef();
  g_runtime.waiting = ComPtr<webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::adopt(done);
  return S_OK;
}

struct Case {
  EnvironmentCreation environment;
  // Matters only once the environment answers; the cases that end earlier pass {} for it.
  fake::ControllerCreation controller = fake::ControllerCreation::never_answers;
  std::string failure;
};

TEST(WebView, EndsSetUpWithTheReasonWhenTheRuntimeFailsOrNeverAnswers) {
  const std::string system_says_denied = quorix::win32::system_message(static_cast<DWORD>(E_ACCESSDENIED));
  const std::string system_says_aborted = quorix::win32::system_message(static_cast<DWORD>(E_ABORT));
  const Case cases[] = {
      {EnvironmentCreation::never_answers,
       {},
       "cannot create the WebView2 environment: the WebView2 Runtime did not answer within 250 milliseconds"},
      {EnvironmentCreation::refuses_the_call, {}, "cannot create the WebView2 environment: " + system_says_denied},
      {EnvironmentCreation::answers_failure, {}, "cannot create the WebView2 environment: " + system_says_aborted},
      {EnvironmentCreation::answers, fake::ControllerCreation::never_answers,
       "cannot create the web view: the WebView2 Runtime did not answer within 250 milliseconds"},
      {EnvironmentCreation::answers, fake::ControllerCreation::refuses_the_call,
       "cannot create the web view: " + system_says_denied},
      {EnvironmentCreation::answers, fake::ControllerCreation::answers_failure,
       "cannot create the web view: " + system_says_aborted},
  };
  // A real window to act as parent, never shown; STATIC is a system class, so none has to be
  // registered.
  const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    // Also releases the handler held since the previous case, after the create call that made it
    // has returned.
    g_runtime = {.creation = c.environment, .environment = fake::make<fake::Environment>(), .waiting = {}};
    g_runtime.environment->controller = c.controller;
    const auto host = WebView::create(
        {&create_environment}, parent, context::main_window(), {}, [](std::function<void()>) {}, 250ms);
    ASSERT_FALSE(host);
    EXPECT_EQ(host.error(), c.failure);
  }
  // Releases the last environment and handler now instead of at program exit.
  g_runtime = {};
  DestroyWindow(parent);
}

}  // namespace
}  // namespace quorix::shell::win32

// The runtime's entry point, which the client calls once it has found the runtime: reads
// the environment options, records the call, and creates the environment once the relay
// has started Chromium.

#include <type_traits>

#include "base/win32_text.hpp"
#include "tests/windows/standin/environment.hpp"

namespace quorix::standin {
namespace {

using quorix::win32::to_utf8;
using shell::win32::take_text;

Json text_or_null(const shell::win32::CoTaskMemText& text) { return text ? Json(to_utf8(text.get())) : Json(); }

/// What the client's options object holds, read as the runtime reads it: through the
/// options interface and its getters.
Json read_options(IUnknown* options) {
  ComPtr<wv::ICoreWebView2EnvironmentOptions> typed;
  if (!options || FAILED(options->QueryInterface(wv::kIID_EnvironmentOptions, reinterpret_cast<void**>(typed.put())))) {
    return nullptr;
  }
  BOOL single_sign_on = FALSE;
  typed->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on);
  return {
      {"additionalBrowserArguments",
       text_or_null(take_text([&](LPWSTR* out) { return typed->get_AdditionalBrowserArguments(out); }))},
      {"language", text_or_null(take_text([&](LPWSTR* out) { return typed->get_Language(out); }))},
      {"targetCompatibleBrowserVersion",
       text_or_null(take_text([&](LPWSTR* out) { return typed->get_TargetCompatibleBrowserVersion(out); }))},
      {"allowSingleSignOnUsingOSPrimaryAccount", single_sign_on != FALSE},
  };
}

HRESULT create_environment(bool check_running_instance, int runtime_kind, PCWSTR user_data_folder,
                           IUnknown* environment_options,
                           wv::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  // A client makes its environment again once the browser process has ended; the runtime
  // and its relay connection stay.
  auto runtime = Runtime::started() ? Expected<Runtime*>(&Runtime::get()) : Runtime::start();
  if (!runtime) {
    std::fprintf(stderr, "stand-in runtime: %s\n", runtime.error().c_str());
    return E_FAIL;
  }
  auto held = hold(handler);
  Json args{{"checkRunningInstance", check_running_instance},
            {"runtimeKind", runtime_kind},
            {"userDataFolder", user_data_folder ? Json(to_utf8(user_data_folder)) : Json()},
            {"options", read_options(environment_options)}};
  return (*runtime)->begin("CreateWebViewEnvironmentWithOptionsInternal", std::move(args),
                           [held](HRESULT result, const Json&) {
                             if (FAILED(result)) {
                               held->Invoke(result, nullptr);
                               return;
                             }
                             const auto environment = make_object<Environment>();
                             held->Invoke(S_OK, environment.get());
                           });
}

}  // namespace
}  // namespace quorix::standin

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_kind, PCWSTR user_data_folder, IUnknown* environment_options,
    quorix::shell::win32::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  try {
    return quorix::standin::create_environment(check_running_instance, runtime_kind, user_data_folder,
                                               environment_options, handler);
  } catch (...) {
    return E_FAIL;
  }
}

// The entry point has exactly the type the client calls it through.
static_assert(std::is_same_v<decltype(CreateWebViewEnvironmentWithOptionsInternal),
                             quorix::shell::win32::webview2::CreateWebViewEnvironmentWithOptionsInternal>);

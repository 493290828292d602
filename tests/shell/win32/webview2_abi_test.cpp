/*
 * Checks that the hand-written WebView2 interfaces lay out their virtual methods as the runtime
 * expects. COM calls go by position in the vtable and not by name, so a declaration with a wrong
 * number of placeholders still compiles. slot_of reads the position out of a member-function
 * pointer, without an object or a call, and the test compares it with a number written by hand for
 * each method.
 */
#include "shell/win32/webview2_abi.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quorix::shell::win32::webview2 {
namespace {

/// The vtable slot a virtual method is called through, counted after IUnknown's three.
/// GCC's (Itanium) member-function pointer to a virtual method holds 1 + the slot's
/// byte offset in the vtable.
template <class Method>
std::size_t slot_of(Method method) {
  // Mirrors the two words of such a pointer: the encoded vtable offset, and the adjustment to
  // this, which is not needed here.
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  // Stops the build where member-function pointers have another size, as with MSVC's one-word form
  // for simple classes, instead of reading a wrong layout.
  static_assert(sizeof(Method) == sizeof(Representation));
  Representation representation;
  // Copies the bytes because the language has no cast from a member-function pointer to an integer
  // or a struct.
  std::memcpy(&representation, &method, sizeof representation);
  // With 8-byte pointers, Controller::Close in slot 21 is entry 24 of the vtable, at byte offset
  // 192, and is held as 193: (193 - 1) / 8 - 3 gives 21 again. The method has to be virtual and
  // not one of IUnknown's own, for which the unsigned subtraction would wrap round.
  return (representation.pointer - 1) / sizeof(void*) - 3;
}

// Each slot is the number written beside the method in webview2_abi.hpp: this catches a
// missing or extra placeholder, which would make the call land on another method.
TEST(WebView2Abi, EveryCalledMethodSitsInItsDocumentedSlot) {
  struct Case {
    const char* method;
    std::size_t slot;
    std::size_t expected;
  };
  // Slots of a derived interface go on from those of its base: Controller ends its rows at 22, and
  // Controller2's setter is at 24. A row for a late interface therefore also checks the ones it
  // derives from. The row at 120 is the only one past 54 for the CoreWebView2 family, so it alone
  // notices a miscount in between. The table is kept by hand, and a method newly called by the
  // client is checked only once it has a row.
  const Case cases[] = {
      {"Environment::CreateCoreWebView2Controller", slot_of(&ICoreWebView2Environment::CreateCoreWebView2Controller),
       0},
      {"Environment::CreateWebResourceResponse", slot_of(&ICoreWebView2Environment::CreateWebResourceResponse), 1},
      {"Controller::put_IsVisible", slot_of(&ICoreWebView2Controller::put_IsVisible), 1},
      {"Controller::put_Bounds", slot_of(&ICoreWebView2Controller::put_Bounds), 3},
      {"Controller::MoveFocus", slot_of(&ICoreWebView2Controller::MoveFocus), 9},
      {"Controller::Close", slot_of(&ICoreWebView2Controller::Close), 21},
      {"Controller::get_CoreWebView2", slot_of(&ICoreWebView2Controller::get_CoreWebView2), 22},
      {"Controller2::put_DefaultBackgroundColor", slot_of(&ICoreWebView2Controller2::put_DefaultBackgroundColor),
       24},
      {"Controller4::put_AllowExternalDrop", slot_of(&ICoreWebView2Controller4::put_AllowExternalDrop), 34},
      {"Environment10::CreateCoreWebView2ControllerOptions",
       slot_of(&ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions), 17},
      {"Environment10::CreateCoreWebView2ControllerWithOptions",
       slot_of(&ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions), 18},
      {"ControllerOptions::put_IsInPrivateModeEnabled",
       slot_of(&ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled), 3},
      {"CoreWebView2::get_Settings", slot_of(&ICoreWebView2::get_Settings), 0},
      {"CoreWebView2::get_Source", slot_of(&ICoreWebView2::get_Source), 1},
      {"CoreWebView2::Navigate", slot_of(&ICoreWebView2::Navigate), 2},
      {"CoreWebView2::NavigateToString", slot_of(&ICoreWebView2::NavigateToString), 3},
      {"CoreWebView2::add_NavigationCompleted", slot_of(&ICoreWebView2::add_NavigationCompleted), 12},
      {"CoreWebView2::add_ProcessFailed", slot_of(&ICoreWebView2::add_ProcessFailed), 22},
      {"CoreWebView2::remove_ProcessFailed", slot_of(&ICoreWebView2::remove_ProcessFailed), 23},
      {"CoreWebView2::AddScriptToExecuteOnDocumentCreated",
       slot_of(&ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 24},
      {"CoreWebView2::ExecuteScript", slot_of(&ICoreWebView2::ExecuteScript), 26},
      {"CoreWebView2::Reload", slot_of(&ICoreWebView2::Reload), 28},
      {"CoreWebView2::add_WebMessageReceived", slot_of(&ICoreWebView2::add_WebMessageReceived), 31},
      {"CoreWebView2::add_WebResourceRequested", slot_of(&ICoreWebView2::add_WebResourceRequested), 52},
      {"CoreWebView2::AddWebResourceRequestedFilter", slot_of(&ICoreWebView2::AddWebResourceRequestedFilter), 54},
      {"CoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds",
       slot_of(&ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds), 120},
      {"Settings::put_IsScriptEnabled", slot_of(&ICoreWebView2Settings::put_IsScriptEnabled), 1},
      {"Settings::put_IsWebMessageEnabled", slot_of(&ICoreWebView2Settings::put_IsWebMessageEnabled), 3},
      {"Settings::put_AreDevToolsEnabled", slot_of(&ICoreWebView2Settings::put_AreDevToolsEnabled), 9},
      {"Settings::put_IsZoomControlEnabled", slot_of(&ICoreWebView2Settings::put_IsZoomControlEnabled), 15},
      {"Settings2::put_UserAgent", slot_of(&ICoreWebView2Settings2::put_UserAgent), 19},
      {"Settings4::put_IsGeneralAutofillEnabled", slot_of(&ICoreWebView2Settings4::put_IsGeneralAutofillEnabled), 25},
      {"EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount",
       slot_of(&ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount), 7},
      {"WebResourceRequest::get_Headers", slot_of(&ICoreWebView2WebResourceRequest::get_Headers), 6},
      {"HttpRequestHeaders::GetIterator", slot_of(&ICoreWebView2HttpRequestHeaders::GetIterator), 5},
      {"HeadersIterator::MoveNext", slot_of(&ICoreWebView2HttpHeadersCollectionIterator::MoveNext), 2},
      {"WebResourceRequestedEventArgs::GetDeferral", slot_of(&ICoreWebView2WebResourceRequestedEventArgs::GetDeferral),
       3},
      {"NavigationCompletedEventArgs::get_WebErrorStatus",
       slot_of(&ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus), 1},
      {"ProcessFailedEventArgs::get_ProcessFailedKind",
       slot_of(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind), 0},
      {"WebMessageReceivedEventArgs::get_WebMessageAsJson",
       slot_of(&ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson), 1},
      {"WebMessageReceivedEventArgs::TryGetWebMessageAsString",
       slot_of(&ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString), 2},
  };
  // Goes on after a mismatch, which helps to find the mistake. One placeholder too many just
  // before Controller::Close would report 22 for Close and 23 for get_CoreWebView2, while
  // MoveFocus stays at 9, so the error lies between the last row that matches and the first that
  // does not.
  for (const auto& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

}  // namespace
}  // namespace quorix::shell::win32::webview2

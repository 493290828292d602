/*
 * Maps WebView2 interface types to their COM identifiers at compile time, through explicit
 * specializations of InterfaceIds. A specialization either supplies a constexpr array named values
 * or derives from NoInterfaceIds. There is no run-time state and no call order, but C++ requires a
 * specialization to be declared before its first use would instantiate the template, so code that
 * builds a ComObject over one of these interfaces must include this header first.
 */
#pragma once

#include <array>

#include "shell/win32/com_object.hpp"
#include "shell/win32/webview2_abi.hpp"

// The identifiers under which a ComObject hands out each WebView2 interface: those
// webview2_abi.hpp declares. The backend implements the completion and event handlers
// (com_callback.hpp) and the environment options (environment_options.hpp); the test
// stand-ins of the runtime implement the others, and an interface whose identifier the
// header does not declare is handed out as IUnknown only.

namespace quorix::shell::win32 {

template <>
struct InterfaceIds<webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> {
  // The array's element type and length are deduced from the braces: one identifier here gives a
  // length of 1, two give 2. Entries in one list must therefore share a type, and adding one needs
  // no count changed.
  static constexpr std::array values{webview2::kIID_EnvironmentCompletedHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> {
  static constexpr std::array values{webview2::kIID_ControllerCompletedHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> {
  static constexpr std::array values{webview2::kIID_AddScriptCompletedHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2ExecuteScriptCompletedHandler> {
  static constexpr std::array values{webview2::kIID_ExecuteScriptCompletedHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2WebResourceRequestedEventHandler> {
  static constexpr std::array values{webview2::kIID_WebResourceRequestedEventHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2WebMessageReceivedEventHandler> {
  static constexpr std::array values{webview2::kIID_WebMessageReceivedEventHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2NavigationCompletedEventHandler> {
  static constexpr std::array values{webview2::kIID_NavigationCompletedEventHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2ProcessFailedEventHandler> {
  static constexpr std::array values{webview2::kIID_ProcessFailedEventHandler};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2EnvironmentOptions> {
  static constexpr std::array values{webview2::kIID_EnvironmentOptions};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2Controller4> {
  // A versioned COM interface extends its predecessors, so a Controller4 pointer also serves a
  // caller that asks for Controller2. Each accepted identifier has to be listed, as inheritance
  // between the interfaces adds none.
  static constexpr std::array values{webview2::kIID_Controller2, webview2::kIID_Controller4};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2Settings4> {
  // Settings2 is listed for the same reason: Settings4 begins with all its methods.
  static constexpr std::array values{webview2::kIID_Settings2, webview2::kIID_Settings4};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2> : NoInterfaceIds {};
// Specializations are matched on the exact type, so the entry for the base ICoreWebView2 does not
// cover this derived interface.
template <>
struct InterfaceIds<webview2::ICoreWebView2_22> {
  static constexpr std::array values{webview2::kIID_CoreWebView2_22};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2Environment> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2Environment10> {
  static constexpr std::array values{webview2::kIID_Environment10};
};
template <>
struct InterfaceIds<webview2::ICoreWebView2ControllerOptions> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2Deferral> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2HttpHeadersCollectionIterator> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2HttpRequestHeaders> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2WebResourceRequest> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2WebResourceResponse> : NoInterfaceIds {};
// Event arguments reach a handler's Invoke as an already typed pointer, so using them takes no
// query by identifier.
template <>
struct InterfaceIds<webview2::ICoreWebView2WebResourceRequestedEventArgs> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2WebMessageReceivedEventArgs> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2NavigationCompletedEventArgs> : NoInterfaceIds {};
template <>
struct InterfaceIds<webview2::ICoreWebView2ProcessFailedEventArgs> : NoInterfaceIds {};

}  // namespace quorix::shell::win32

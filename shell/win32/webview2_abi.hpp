/*
 * Gives the backend typed access to the runtime's COM objects. Control starts at the entry-point
 * signature at the end: its completion handler receives an environment, the environment makes a
 * controller through a second handler, and the controller yields the web view, which in turn
 * yields its settings. Later versions of an interface are reached by QueryInterface with the kIID_
 * constants. From then on the runtime calls back through registered event handlers, whose argument
 * objects lead to requests, messages and failure kinds. The order of the virtual declarations is
 * the contract, since the compiler derives each slot from it.
 */
#pragma once
// The binary interface of the WebView2 runtime, as far as this backend calls it.
//
// We do not use the WebView2 SDK: this header declares, in our own words, only the COM
// interfaces and methods that the backend calls or implements. A COM call goes through
// the interface's vtable by slot number, so every interface lists ALL of its methods up
// to the last one we call, in their binary order; the methods we never call are
// declared as placeholders named `unused_<method>` (they only hold the slot) and are
// never called. Methods after the last one we call are left out.
//
// How this is checked: tests/shell/win32/webview2_abi_layout_test.py holds every
// interface's IID, every slot (placeholders included), the types of every method we call
// or implement and every constant against the runtime's published layout tables; it
// reads this header as text, so its forms stay regular: each interface opens with a
// `// {IID}` line, followed by its `kIID_` constant when the code needs one; each method
// has its slot (counted after IUnknown's three) written beside it; each constant has a
// `/// COREWEBVIEW2_...` line naming the runtime's (the test reads the portable
// header that declares the web error status, too). tests/shell/win32/webview2_abi_test.cpp
// computes each called method's vtable slot from this header and compares it with the
// slot number written beside it, so a missing or extra placeholder cannot go unnoticed.
// No SDK file was copied or used.

#include <windows.h>

#include <eventtoken.h>
#include <objidl.h>
#include <unknwn.h>

#include "shell/offline/webview2_process_failure.hpp"
#include "shell/offline/webview2_web_error.hpp"

// A placeholder has no body, so nothing here can implement one by mistake. The test
// stand-in of the runtime (tests/windows/standin) defines this before including the header
// to give every placeholder a body that reports the call as a fault.
#ifndef QUORIX_WEBVIEW2_UNUSED
#define QUORIX_WEBVIEW2_UNUSED = 0
#endif

namespace quorix::shell::win32::webview2 {

// The handlers name these objects through pointers alone, so incomplete types are enough here. The
// cycle makes that necessary: a handler's Invoke takes the very object whose own methods take
// handlers.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2WebResourceResponse;

// Completion and event handlers: implemented by the backend (com_callback.hpp), called
// by the runtime. Each is IUnknown plus one Invoke.

// {4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D}
inline constexpr IID kIID_EnvironmentCompletedHandler{
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
// Receives the outcome of creating the environment. Test `error` before touching the pointer,
// which is null when creation failed. As with any COM input parameter the pointer is borrowed for
// the length of the call, so an implementation that keeps the environment must add a reference of
// its own.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, ICoreWebView2Environment* environment) = 0;  // 0
};

// {6C4819F3-C9B7-4260-8127-C9F5BDE7F68C}
inline constexpr IID kIID_ControllerCompletedHandler{
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
// Follows the same rules on `error` and borrowing as the environment's handler. The runtime
// delivers the call through the message loop of the thread that asked, so code waiting for it has
// to pump messages; a plain blocking wait on that thread would keep the answer from ever arriving.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, ICoreWebView2Controller* controller) = 0;  // 0
};

// {B99369F3-9B11-47B5-BC6F-8E7895FCEA17}
inline constexpr IID kIID_AddScriptCompletedHandler{
    0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
// Tells that a script has been registered. A navigation that must run the script has to start
// after this call, because registration is asynchronous and an earlier document may be created
// without it. The `id` would serve to remove the script again, and the removal slot in
// ICoreWebView2 is a placeholder, so `error` is the part that counts.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR id) = 0;  // 0
};

// {49511172-CC67-4BCA-9923-137112F4C4CC}
inline constexpr IID kIID_ExecuteScriptCompletedHandler{
    0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};
// Delivers a script's value as JSON text, not as the bare value: a script that yields the string
// ok arrives as four characters, its quotes included, and one that yields undefined arrives as
// null spelled out. The text is borrowed and must be copied if it is needed after the call.
struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR result_json) = 0;  // 0
};

// {C10E7F7B-B585-46F0-A623-8BEFBF3E4EE0}
struct ICoreWebView2Deferral : IUnknown {
  // Ends the wait begun with GetDeferral. Set the response on the event arguments first: the
  // runtime carries on with whatever is there when this is called. Until then the request stays
  // pending in the page, so every path that took a deferral, failures included, has to end here.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;  // 0
};

// {0702FC30-F43B-47BB-AB52-A42CB552AD9F}
struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
  // Both strings are allocated by the runtime and pass to the caller, who frees each with
  // CoTaskMemFree. Valid while the iterator stands on a header; a fresh iterator already stands on
  // the first one, so no MoveNext comes before the first read.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;  // 0
  // Gives FALSE at once for an empty collection, which is why a loop tests this before its first
  // GetCurrentHeader.
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) = 0;        // 1
  // Steps on and reports whether the iterator landed on another header: with two headers, the
  // first call gives TRUE and the second FALSE.
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;                       // 2
};

// {E86CAC0E-5523-465C-B536-8FB9FC8C8C60}
struct ICoreWebView2HttpRequestHeaders : IUnknown {
  // A placeholder can drop its parameters because a virtual method's place follows from
  // declaration order, not from its signature. The signature is therefore not the runtime's: under
  // 32-bit stdcall the callee pops the arguments, so calling one through this declaration would
  // leave the stack unbalanced.
  virtual HRESULT STDMETHODCALLTYPE unused_GetHeader() QUORIX_WEBVIEW2_UNUSED;                                                  // 0
  virtual HRESULT STDMETHODCALLTYPE unused_GetHeaders() QUORIX_WEBVIEW2_UNUSED;                                                 // 1
  virtual HRESULT STDMETHODCALLTYPE unused_Contains() QUORIX_WEBVIEW2_UNUSED;                                                   // 2
  virtual HRESULT STDMETHODCALLTYPE unused_SetHeader() QUORIX_WEBVIEW2_UNUSED;                                                  // 3
  virtual HRESULT STDMETHODCALLTYPE unused_RemoveHeader() QUORIX_WEBVIEW2_UNUSED;                                               // 4
  // Walking the iterator is how the headers are read here, as lookup by name sits in placeholder
  // slots. The iterator comes with a reference that the caller releases. Slot 5 is entry 8 of the
  // whole vtable, because QueryInterface, AddRef and Release take entries 0 to 2.
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;  // 5
};

// {97055CD4-512C-4264-8B5F-E3F446CEA6A5}
struct ICoreWebView2WebResourceRequest : IUnknown {
  // The caller owns the returned string and frees it with CoTaskMemFree; the same holds for
  // get_Method below.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;                                    // 0
  virtual HRESULT STDMETHODCALLTYPE unused_put_Uri() QUORIX_WEBVIEW2_UNUSED;                                        // 1
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;                              // 2
  virtual HRESULT STDMETHODCALLTYPE unused_put_Method() QUORIX_WEBVIEW2_UNUSED;                                     // 3
  // The stream may be null when the request carries no body, as with a plain GET, so a successful
  // result does not prove that there is something to read. A stream that is returned carries a
  // reference for the caller.
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;                          // 4
  virtual HRESULT STDMETHODCALLTYPE unused_put_Content() QUORIX_WEBVIEW2_UNUSED;                                    // 5
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;  // 6
};

// {AAFCC94F-FA27-48FD-97DF-830EF75AAEC9}: made by the environment and handed back to
// the runtime; the backend calls none of its own methods.
struct ICoreWebView2WebResourceResponse : IUnknown {};

// {453E667F-12C7-49D4-BE6D-DDBE7956F57A}
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;    // 0
  virtual HRESULT STDMETHODCALLTYPE unused_get_Response() QUORIX_WEBVIEW2_UNUSED;                                     // 1
  // With a response set, the runtime answers the page from it and does not go to the network. If
  // none is set by the time the event ends, or by the time its deferral completes, the request
  // goes on as if nobody had listened.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;  // 2
  // Has to be taken before the handler's Invoke returns; without it the runtime treats the event
  // as finished at that point. With it, the handler can keep a reference to the arguments, return,
  // and later call put_Response followed by the deferral's Complete.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;             // 3
};

// {AB00B74C-15F1-4646-80E8-E76341D25D71}
inline constexpr IID kIID_WebResourceRequestedEventHandler{
    0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
// Invoked for requests that match a filter added to the web view. The arguments are borrowed like
// other COM inputs, so a reply produced after Invoke returns needs both a reference to them and a
// deferral.
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;  // 0
};

// {0F99A40C-E962-4207-9E92-E3D542EFF849}
struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  // The address of the document that posted the message, which lets the receiver tell pages apart
  // before it acts on the content. The caller frees the string with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;          // 0
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;  // 1
  // Not called: a string that holds U+0000 comes out of it cut at the first one. Declared
  // so that the test stand-in of the runtime answers it as the runtime does.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) = 0;  // 2
};

// {57213F19-00E6-49FA-8E07-898EA01ECBD2}
inline constexpr IID kIID_WebMessageReceivedEventHandler{
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
// Runs when a page calls postMessage on window.chrome.webview. It depends on the web-message
// setting, which the settings code turns on as a required one; without that setting the page has
// no way to reach this handler.
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;  // 0
};

// COREWEBVIEW2_WEB_ERROR_STATUS: why a navigation ended in an error page, or that it
// was cancelled. Declared once, with the values, where portable code maps it.
using WebErrorStatus = offline::WebView2WebErrorStatus;

// {30D68B7D-20D9-4752-A9CA-EC8448FBB5C1}
struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  // FALSE covers more than an unreachable site: a navigation that was stopped or replaced by
  // another one also ends this way. Read the status as well before showing an error page.
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) = 0;                  // 0
  // The runtime writes a 32-bit enum through this pointer, so the portable type behind the alias
  // must keep that size. A narrower type would let the write run over its neighbours.
  virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(WebErrorStatus* status) = 0;    // 1
};

// {D33A35BF-1C49-4F98-93AB-006E0533FE1C}
inline constexpr IID kIID_NavigationCompletedEventHandler{
    0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}};
// Reports the end of navigations of the top-level document. Those of frames belong to a separate
// event, whose slots 16 and 17 in ICoreWebView2 are placeholders.
struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) = 0;  // 0
};

// {2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5}: implemented by the backend
// (environment_options.hpp); the runtime reads the values through the getters.
inline constexpr IID kIID_EnvironmentOptions{
    0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
// Here the direction is reversed: the runtime calls an object that the backend supplies. Every
// slot therefore has its real signature, setters included, since it is the runtime that chooses
// which to call.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  // An implementation must return a fresh copy allocated with CoTaskMemAlloc, because the runtime
  // frees it. Handing out a pointer into its own storage would make the runtime free memory that
  // the allocator never gave out. The other string getters of this interface follow the same rule.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;            // 0
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;            // 1
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;                              // 2
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;                              // 3
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;        // 4
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;        // 5
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;   // 7
};

// {E562E4F0-D7FA-43AC-8D71-C05150499F00}
struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsScriptEnabled() QUORIX_WEBVIEW2_UNUSED;                 // 0
  // Acts on later navigations and leaves a document that is already loaded as it is, so it has to
  // be set before the start URL is loaded. It governs the page's own scripts; those the host
  // starts through ExecuteScript run regardless.
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;            // 1
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsWebMessageEnabled() QUORIX_WEBVIEW2_UNUSED;             // 2
  // Like script execution, this takes effect with the next navigation. A page loaded while it is
  // off cannot post messages to the host, so it too belongs before the first load.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;        // 3
  virtual HRESULT STDMETHODCALLTYPE unused_get_AreDefaultScriptDialogsEnabled() QUORIX_WEBVIEW2_UNUSED;  // 4
  virtual HRESULT STDMETHODCALLTYPE unused_put_AreDefaultScriptDialogsEnabled() QUORIX_WEBVIEW2_UNUSED;  // 5
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsStatusBarEnabled() QUORIX_WEBVIEW2_UNUSED;              // 6
  virtual HRESULT STDMETHODCALLTYPE unused_put_IsStatusBarEnabled() QUORIX_WEBVIEW2_UNUSED;              // 7
  virtual HRESULT STDMETHODCALLTYPE unused_get_AreDevToolsEnabled() QUORIX_WEBVIEW2_UNUSED;              // 8
  // Governs whether the user can open the developer tools from the keyboard or the context menu.
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;         // 9
  virtual HRESULT STDMETHODCALLTYPE unused_get_AreDefaultContextMenusEnabled() QUORIX_WEBVIEW2_UNUSED;   // 10
  virtual HRESULT STDMETHODCALLTYPE unused_put_AreDefaultContextMenusEnabled() QUORIX_WEBVIEW2_UNUSED;   // 11
  virtual HRESULT STDMETHODCALLTYPE unused_get_AreHostObjectsAllowed() QUORIX_WEBVIEW2_UNUSED;           // 12
  virtual HRESULT STDMETHODCALLTYPE unused_put_AreHostObjectsAllowed() QUORIX_WEBVIEW2_UNUSED;           // 13
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsZoomControlEnabled() QUORIX_WEBVIEW2_UNUSED;            // 14
  // Governs zooming by the user, with Ctrl and the plus or minus key or the mouse wheel. The
  // controller's zoom factor is a separate matter and is not limited by it.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;       // 15
  // These two slots follow the last method called on this interface and still have to stay,
  // because ICoreWebView2Settings2 continues the same vtable. Without them put_UserAgent would
  // fall on slot 17 instead of 19 and the call would reach a different method.
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsBuiltInErrorPageEnabled() QUORIX_WEBVIEW2_UNUSED;       // 16
  virtual HRESULT STDMETHODCALLTYPE unused_put_IsBuiltInErrorPageEnabled() QUORIX_WEBVIEW2_UNUSED;       // 17
};

// {EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A}: the user agent.
inline constexpr IID kIID_Settings2{0xee9a0f68, 0xf46c, 0x4e32, {0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a}};
// Derivation makes the slots run on from 17 to 18. Get a pointer of this type from QueryInterface,
// not from a cast: the settings object of an older runtime may have no entries past the base
// interface, and a call would then read beyond its vtable.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  virtual HRESULT STDMETHODCALLTYPE unused_get_UserAgent() QUORIX_WEBVIEW2_UNUSED;             // 18
  // Slot 19 is vtable entry 22 once IUnknown's three are counted, which is byte offset 176 with
  // 8-byte pointers.
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR user_agent) = 0;  // 19
};

// {CB56846C-4168-4D53-B04F-03B6D6796FF2}: form autofill, after the slots of
// ICoreWebView2Settings3.
inline constexpr IID kIID_Settings4{0xcb56846c, 0x4168, 0x4d53, {0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2}};
// There is no separate type for the third version, since none of its methods is called; its two
// slots are folded in here so that the fourth version's own begin at 22. One query for
// kIID_Settings4 is enough, as COM interface versions contain all the slots of those before them.
struct ICoreWebView2Settings4 : ICoreWebView2Settings2 {
  virtual HRESULT STDMETHODCALLTYPE unused_get_AreBrowserAcceleratorKeysEnabled() QUORIX_WEBVIEW2_UNUSED;  // 20 (Settings3)
  virtual HRESULT STDMETHODCALLTYPE unused_put_AreBrowserAcceleratorKeysEnabled() QUORIX_WEBVIEW2_UNUSED;  // 21 (Settings3)
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsPasswordAutosaveEnabled() QUORIX_WEBVIEW2_UNUSED;         // 22
  virtual HRESULT STDMETHODCALLTYPE unused_put_IsPasswordAutosaveEnabled() QUORIX_WEBVIEW2_UNUSED;         // 23
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsGeneralAutofillEnabled() QUORIX_WEBVIEW2_UNUSED;          // 24
  // Covers general form data such as names and addresses. Saving passwords is a separate switch in
  // slots 22 and 23, which stays at the runtime's default.
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;     // 25
};

// COREWEBVIEW2_PROCESS_FAILED_KIND: which of the runtime's processes failed. Declared
// once, with the values, where portable code maps it.
using ProcessFailedKind = offline::WebView2ProcessFailedKind;

// {8155A9A4-1474-4A86-8CAE-151B0FA6B8CA}
struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  // The kind decides what recovery is possible, so it has to be read before anything else is done
  // about the failure: a lost page process can be met with a reload, whereas the loss of the
  // browser process takes every object made from it along.
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;  // 0
};

// {79E0AEA4-990B-42D9-AA1D-0FCC2E5BC7F1}
inline constexpr IID kIID_ProcessFailedEventHandler{
    0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
// Runs when one of the processes behind the web view ends or stops responding. After the browser
// process has ended, calls on the sender are of no use and the environment, controller and web
// view must be created again.
struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;  // 0
};

/// COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL: a filter for every kind of request.
inline constexpr int kWebResourceContextAll = 0;

/// COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL: a filter for the requests of every
/// document, frames of other origins included, and of every kind of worker.
inline constexpr UINT32 kWebResourceRequestSourceKindsAll = 0xFFFFFFFF;

/// COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC: focus moved by the host, not by the keyboard.
inline constexpr int kMoveFocusReasonProgrammatic = 0;

// {76ECEACB-0462-4D94-AC83-423A6793775E}
struct ICoreWebView2 : IUnknown {
  // Returns the live settings object with a reference for the caller. Each put on it acts on this
  // web view directly, so there is no step that writes the settings back.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;  // 0
  // The caller frees the string with CoTaskMemFree. After NavigateToString the source is
  // about:blank, not the address that the shown page stands in for, so code that wants to retry a
  // failed address has to remember it separately.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;                        // 1
  // Success means that the navigation was accepted, not that the page loaded; the outcome comes
  // later through NavigationCompleted. The address must be complete with its scheme: a bare host
  // name is refused with E_INVALIDARG.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;                           // 2
  // Loads the text as a document of its own, and this too ends in NavigationCompleted, so a
  // handler has to tell it from the navigation that failed before it. The runtime limits the text
  // to 2 MB in all.
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;                 // 3
  virtual HRESULT STDMETHODCALLTYPE unused_add_NavigationStarting() QUORIX_WEBVIEW2_UNUSED;                 // 4
  virtual HRESULT STDMETHODCALLTYPE unused_remove_NavigationStarting() QUORIX_WEBVIEW2_UNUSED;              // 5
  virtual HRESULT STDMETHODCALLTYPE unused_add_ContentLoading() QUORIX_WEBVIEW2_UNUSED;                     // 6
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ContentLoading() QUORIX_WEBVIEW2_UNUSED;                  // 7
  virtual HRESULT STDMETHODCALLTYPE unused_add_SourceChanged() QUORIX_WEBVIEW2_UNUSED;                      // 8
  virtual HRESULT STDMETHODCALLTYPE unused_remove_SourceChanged() QUORIX_WEBVIEW2_UNUSED;                   // 9
  virtual HRESULT STDMETHODCALLTYPE unused_add_HistoryChanged() QUORIX_WEBVIEW2_UNUSED;                     // 10
  virtual HRESULT STDMETHODCALLTYPE unused_remove_HistoryChanged() QUORIX_WEBVIEW2_UNUSED;                  // 11
  // The token serves to remove the handler again, but the matching removal slot is a placeholder.
  // A registration made here thus lasts as long as the web view, and whatever the handler refers
  // to must cope with that.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                            EventRegistrationToken* token) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE unused_remove_NavigationCompleted() QUORIX_WEBVIEW2_UNUSED;             // 13
  virtual HRESULT STDMETHODCALLTYPE unused_add_FrameNavigationStarting() QUORIX_WEBVIEW2_UNUSED;            // 14
  virtual HRESULT STDMETHODCALLTYPE unused_remove_FrameNavigationStarting() QUORIX_WEBVIEW2_UNUSED;         // 15
  virtual HRESULT STDMETHODCALLTYPE unused_add_FrameNavigationCompleted() QUORIX_WEBVIEW2_UNUSED;           // 16
  virtual HRESULT STDMETHODCALLTYPE unused_remove_FrameNavigationCompleted() QUORIX_WEBVIEW2_UNUSED;        // 17
  virtual HRESULT STDMETHODCALLTYPE unused_add_ScriptDialogOpening() QUORIX_WEBVIEW2_UNUSED;                // 18
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ScriptDialogOpening() QUORIX_WEBVIEW2_UNUSED;             // 19
  virtual HRESULT STDMETHODCALLTYPE unused_add_PermissionRequested() QUORIX_WEBVIEW2_UNUSED;                // 20
  virtual HRESULT STDMETHODCALLTYPE unused_remove_PermissionRequested() QUORIX_WEBVIEW2_UNUSED;             // 21
  // Keep the token from this registration: it is what remove_ProcessFailed needs, and a web view
  // that is made anew needs a new registration with a new token.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                      EventRegistrationToken* token) = 0;  // 22
  // Takes the token by value, a struct holding one 64-bit number, so it must not be declared as a
  // pointer. Removing the handler before the controller is closed keeps the shutdown from being
  // reported as a process failure.
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;  // 23
  // The script runs in each document created from then on, frames included, before the page's own
  // HTML is parsed. The document already on show is left alone. Registration is complete when the
  // handler is invoked, not when this returns.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;  // 24
  virtual HRESULT STDMETHODCALLTYPE unused_RemoveScriptToExecuteOnDocumentCreated() QUORIX_WEBVIEW2_UNUSED;               // 25
  // Runs the script once, in the top-level document that is current, and leaves no trace for later
  // documents; that is the difference from slot 24. A returned S_OK says that the script was
  // accepted, while its own result goes to the handler.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                                  ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;  // 26
  virtual HRESULT STDMETHODCALLTYPE unused_CapturePreview() QUORIX_WEBVIEW2_UNUSED;                                             // 27
  // Loads the current document's address again, respecting the HTTP cache and leaving the history
  // unchanged. It raises the usual navigation events, so its outcome also arrives through
  // NavigationCompleted.
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;                                                                        // 28
  virtual HRESULT STDMETHODCALLTYPE unused_PostWebMessageAsJson() QUORIX_WEBVIEW2_UNUSED;                                       // 29
  virtual HRESULT STDMETHODCALLTYPE unused_PostWebMessageAsString() QUORIX_WEBVIEW2_UNUSED;                                     // 30
  // Register before the first navigation, so that a message posted by an early page script already
  // finds a listener. The removal slot is a placeholder, which makes this registration last as
  // long as the web view.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;  // 31
  virtual HRESULT STDMETHODCALLTYPE unused_remove_WebMessageReceived() QUORIX_WEBVIEW2_UNUSED;                     // 32
  virtual HRESULT STDMETHODCALLTYPE unused_CallDevToolsProtocolMethod() QUORIX_WEBVIEW2_UNUSED;                    // 33
  virtual HRESULT STDMETHODCALLTYPE unused_get_BrowserProcessId() QUORIX_WEBVIEW2_UNUSED;                          // 34
  virtual HRESULT STDMETHODCALLTYPE unused_get_CanGoBack() QUORIX_WEBVIEW2_UNUSED;                                 // 35
  virtual HRESULT STDMETHODCALLTYPE unused_get_CanGoForward() QUORIX_WEBVIEW2_UNUSED;                              // 36
  virtual HRESULT STDMETHODCALLTYPE unused_GoBack() QUORIX_WEBVIEW2_UNUSED;                                        // 37
  virtual HRESULT STDMETHODCALLTYPE unused_GoForward() QUORIX_WEBVIEW2_UNUSED;                                     // 38
  virtual HRESULT STDMETHODCALLTYPE unused_GetDevToolsProtocolEventReceiver() QUORIX_WEBVIEW2_UNUSED;              // 39
  virtual HRESULT STDMETHODCALLTYPE unused_Stop() QUORIX_WEBVIEW2_UNUSED;                                          // 40
  virtual HRESULT STDMETHODCALLTYPE unused_add_NewWindowRequested() QUORIX_WEBVIEW2_UNUSED;                        // 41
  virtual HRESULT STDMETHODCALLTYPE unused_remove_NewWindowRequested() QUORIX_WEBVIEW2_UNUSED;                     // 42
  virtual HRESULT STDMETHODCALLTYPE unused_add_DocumentTitleChanged() QUORIX_WEBVIEW2_UNUSED;                      // 43
  virtual HRESULT STDMETHODCALLTYPE unused_remove_DocumentTitleChanged() QUORIX_WEBVIEW2_UNUSED;                   // 44
  virtual HRESULT STDMETHODCALLTYPE unused_get_DocumentTitle() QUORIX_WEBVIEW2_UNUSED;                             // 45
  virtual HRESULT STDMETHODCALLTYPE unused_AddHostObjectToScript() QUORIX_WEBVIEW2_UNUSED;                         // 46
  virtual HRESULT STDMETHODCALLTYPE unused_RemoveHostObjectFromScript() QUORIX_WEBVIEW2_UNUSED;                    // 47
  virtual HRESULT STDMETHODCALLTYPE unused_OpenDevToolsWindow() QUORIX_WEBVIEW2_UNUSED;                            // 48
  virtual HRESULT STDMETHODCALLTYPE unused_add_ContainsFullScreenElementChanged() QUORIX_WEBVIEW2_UNUSED;          // 49
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ContainsFullScreenElementChanged() QUORIX_WEBVIEW2_UNUSED;       // 50
  virtual HRESULT STDMETHODCALLTYPE unused_get_ContainsFullScreenElement() QUORIX_WEBVIEW2_UNUSED;                 // 51
  // The handler stays silent until at least one filter has been added: registration says who is
  // called, the filter says for which requests. Both belong before the first navigation, or the
  // start page itself would be requested without them.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;           // 52
  virtual HRESULT STDMETHODCALLTYPE unused_remove_WebResourceRequested() QUORIX_WEBVIEW2_UNUSED;                              // 53
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int resource_context) = 0;  // 54
};

// {DB75DFC7-A857-4632-A398-6969DDE26C0A}: request filters by the kind of document or worker that
// makes the request, after the slots of the interfaces from ICoreWebView2_2 on, which
// the client does not call. A runtime without it has only ICoreWebView2's filter.
inline constexpr IID kIID_CoreWebView2_22{0xdb75dfc7, 0xa857, 0x4632, {0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a}};
// The base declaration ends at slot 54, so 65 placeholders, 55 to 119, bring the one called method
// to slot 120, or entry 123 with IUnknown's three. Each placeholder name must differ from the
// inherited ones: a repeated name without parameters would override the base's entry instead of
// opening a new one, and every later slot would move up by one.
struct ICoreWebView2_22 : ICoreWebView2 {
  // ICoreWebView2, its last slots
  virtual HRESULT STDMETHODCALLTYPE unused_RemoveWebResourceRequestedFilter() QUORIX_WEBVIEW2_UNUSED;           // 55
  // These slots belong to ICoreWebView2 itself and stand here because that declaration stops at
  // its last called method. To call one of them through the base type, move it there together with
  // the slots before it, and keep the order.
  virtual HRESULT STDMETHODCALLTYPE unused_add_WindowCloseRequested() QUORIX_WEBVIEW2_UNUSED;                   // 56
  virtual HRESULT STDMETHODCALLTYPE unused_remove_WindowCloseRequested() QUORIX_WEBVIEW2_UNUSED;                // 57
  // ICoreWebView2_2
  virtual HRESULT STDMETHODCALLTYPE unused_add_WebResourceResponseReceived() QUORIX_WEBVIEW2_UNUSED;            // 58
  virtual HRESULT STDMETHODCALLTYPE unused_remove_WebResourceResponseReceived() QUORIX_WEBVIEW2_UNUSED;         // 59
  virtual HRESULT STDMETHODCALLTYPE unused_NavigateWithWebResourceRequest() QUORIX_WEBVIEW2_UNUSED;             // 60
  virtual HRESULT STDMETHODCALLTYPE unused_add_DOMContentLoaded() QUORIX_WEBVIEW2_UNUSED;                       // 61
  virtual HRESULT STDMETHODCALLTYPE unused_remove_DOMContentLoaded() QUORIX_WEBVIEW2_UNUSED;                    // 62
  virtual HRESULT STDMETHODCALLTYPE unused_get_CookieManager() QUORIX_WEBVIEW2_UNUSED;                          // 63
  virtual HRESULT STDMETHODCALLTYPE unused_get_Environment() QUORIX_WEBVIEW2_UNUSED;                            // 64
  // ICoreWebView2_3
  virtual HRESULT STDMETHODCALLTYPE unused_TrySuspend() QUORIX_WEBVIEW2_UNUSED;                                 // 65
  virtual HRESULT STDMETHODCALLTYPE unused_Resume() QUORIX_WEBVIEW2_UNUSED;                                     // 66
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsSuspended() QUORIX_WEBVIEW2_UNUSED;                            // 67
  virtual HRESULT STDMETHODCALLTYPE unused_SetVirtualHostNameToFolderMapping() QUORIX_WEBVIEW2_UNUSED;          // 68
  virtual HRESULT STDMETHODCALLTYPE unused_ClearVirtualHostNameToFolderMapping() QUORIX_WEBVIEW2_UNUSED;        // 69
  // ICoreWebView2_4
  virtual HRESULT STDMETHODCALLTYPE unused_add_FrameCreated() QUORIX_WEBVIEW2_UNUSED;                           // 70
  virtual HRESULT STDMETHODCALLTYPE unused_remove_FrameCreated() QUORIX_WEBVIEW2_UNUSED;                        // 71
  virtual HRESULT STDMETHODCALLTYPE unused_add_DownloadStarting() QUORIX_WEBVIEW2_UNUSED;                       // 72
  virtual HRESULT STDMETHODCALLTYPE unused_remove_DownloadStarting() QUORIX_WEBVIEW2_UNUSED;                    // 73
  // ICoreWebView2_5
  virtual HRESULT STDMETHODCALLTYPE unused_add_ClientCertificateRequested() QUORIX_WEBVIEW2_UNUSED;             // 74
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ClientCertificateRequested() QUORIX_WEBVIEW2_UNUSED;          // 75
  // ICoreWebView2_6
  virtual HRESULT STDMETHODCALLTYPE unused_OpenTaskManagerWindow() QUORIX_WEBVIEW2_UNUSED;                      // 76
  // ICoreWebView2_7
  virtual HRESULT STDMETHODCALLTYPE unused_PrintToPdf() QUORIX_WEBVIEW2_UNUSED;                                 // 77
  // ICoreWebView2_8
  virtual HRESULT STDMETHODCALLTYPE unused_add_IsMutedChanged() QUORIX_WEBVIEW2_UNUSED;                         // 78
  virtual HRESULT STDMETHODCALLTYPE unused_remove_IsMutedChanged() QUORIX_WEBVIEW2_UNUSED;                      // 79
  // Events take two slots, add and remove; properties take two, or one when read-only. That is a
  // quick check on a group: two events, one read-write property and one read-only property make 4
  // + 2 + 1 = 7 slots, 78 to 84.
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsMuted() QUORIX_WEBVIEW2_UNUSED;                                // 80
  virtual HRESULT STDMETHODCALLTYPE unused_put_IsMuted() QUORIX_WEBVIEW2_UNUSED;                                // 81
  virtual HRESULT STDMETHODCALLTYPE unused_add_IsDocumentPlayingAudioChanged() QUORIX_WEBVIEW2_UNUSED;          // 82
  virtual HRESULT STDMETHODCALLTYPE unused_remove_IsDocumentPlayingAudioChanged() QUORIX_WEBVIEW2_UNUSED;       // 83
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsDocumentPlayingAudio() QUORIX_WEBVIEW2_UNUSED;                 // 84
  // ICoreWebView2_9
  virtual HRESULT STDMETHODCALLTYPE unused_add_IsDefaultDownloadDialogOpenChanged() QUORIX_WEBVIEW2_UNUSED;     // 85
  virtual HRESULT STDMETHODCALLTYPE unused_remove_IsDefaultDownloadDialogOpenChanged() QUORIX_WEBVIEW2_UNUSED;  // 86
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsDefaultDownloadDialogOpen() QUORIX_WEBVIEW2_UNUSED;            // 87
  virtual HRESULT STDMETHODCALLTYPE unused_OpenDefaultDownloadDialog() QUORIX_WEBVIEW2_UNUSED;                  // 88
  virtual HRESULT STDMETHODCALLTYPE unused_CloseDefaultDownloadDialog() QUORIX_WEBVIEW2_UNUSED;                 // 89
  virtual HRESULT STDMETHODCALLTYPE unused_get_DefaultDownloadDialogCornerAlignment() QUORIX_WEBVIEW2_UNUSED;   // 90
  virtual HRESULT STDMETHODCALLTYPE unused_put_DefaultDownloadDialogCornerAlignment() QUORIX_WEBVIEW2_UNUSED;   // 91
  virtual HRESULT STDMETHODCALLTYPE unused_get_DefaultDownloadDialogMargin() QUORIX_WEBVIEW2_UNUSED;            // 92
  virtual HRESULT STDMETHODCALLTYPE unused_put_DefaultDownloadDialogMargin() QUORIX_WEBVIEW2_UNUSED;            // 93
  // ICoreWebView2_10
  virtual HRESULT STDMETHODCALLTYPE unused_add_BasicAuthenticationRequested() QUORIX_WEBVIEW2_UNUSED;           // 94
  virtual HRESULT STDMETHODCALLTYPE unused_remove_BasicAuthenticationRequested() QUORIX_WEBVIEW2_UNUSED;        // 95
  // ICoreWebView2_11
  virtual HRESULT STDMETHODCALLTYPE unused_CallDevToolsProtocolMethodForSession() QUORIX_WEBVIEW2_UNUSED;       // 96
  virtual HRESULT STDMETHODCALLTYPE unused_add_ContextMenuRequested() QUORIX_WEBVIEW2_UNUSED;                   // 97
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ContextMenuRequested() QUORIX_WEBVIEW2_UNUSED;                // 98
  // ICoreWebView2_12
  virtual HRESULT STDMETHODCALLTYPE unused_add_StatusBarTextChanged() QUORIX_WEBVIEW2_UNUSED;                   // 99
  virtual HRESULT STDMETHODCALLTYPE unused_remove_StatusBarTextChanged() QUORIX_WEBVIEW2_UNUSED;                // 100
  virtual HRESULT STDMETHODCALLTYPE unused_get_StatusBarText() QUORIX_WEBVIEW2_UNUSED;                          // 101
  // ICoreWebView2_13
  virtual HRESULT STDMETHODCALLTYPE unused_get_Profile() QUORIX_WEBVIEW2_UNUSED;                                // 102
  // ICoreWebView2_14
  virtual HRESULT STDMETHODCALLTYPE unused_add_ServerCertificateErrorDetected() QUORIX_WEBVIEW2_UNUSED;         // 103
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ServerCertificateErrorDetected() QUORIX_WEBVIEW2_UNUSED;      // 104
  virtual HRESULT STDMETHODCALLTYPE unused_ClearServerCertificateErrorActions() QUORIX_WEBVIEW2_UNUSED;         // 105
  // ICoreWebView2_15
  virtual HRESULT STDMETHODCALLTYPE unused_add_FaviconChanged() QUORIX_WEBVIEW2_UNUSED;                         // 106
  virtual HRESULT STDMETHODCALLTYPE unused_remove_FaviconChanged() QUORIX_WEBVIEW2_UNUSED;                      // 107
  virtual HRESULT STDMETHODCALLTYPE unused_get_FaviconUri() QUORIX_WEBVIEW2_UNUSED;                             // 108
  virtual HRESULT STDMETHODCALLTYPE unused_GetFavicon() QUORIX_WEBVIEW2_UNUSED;                                 // 109
  // ICoreWebView2_16
  virtual HRESULT STDMETHODCALLTYPE unused_Print() QUORIX_WEBVIEW2_UNUSED;                                      // 110
  virtual HRESULT STDMETHODCALLTYPE unused_ShowPrintUI() QUORIX_WEBVIEW2_UNUSED;                                // 111
  virtual HRESULT STDMETHODCALLTYPE unused_PrintToPdfStream() QUORIX_WEBVIEW2_UNUSED;                           // 112
  // ICoreWebView2_17
  virtual HRESULT STDMETHODCALLTYPE unused_PostSharedBufferToScript() QUORIX_WEBVIEW2_UNUSED;                   // 113
  // ICoreWebView2_18
  virtual HRESULT STDMETHODCALLTYPE unused_add_LaunchingExternalUriScheme() QUORIX_WEBVIEW2_UNUSED;             // 114
  virtual HRESULT STDMETHODCALLTYPE unused_remove_LaunchingExternalUriScheme() QUORIX_WEBVIEW2_UNUSED;          // 115
  // ICoreWebView2_19
  virtual HRESULT STDMETHODCALLTYPE unused_get_MemoryUsageTargetLevel() QUORIX_WEBVIEW2_UNUSED;                 // 116
  virtual HRESULT STDMETHODCALLTYPE unused_put_MemoryUsageTargetLevel() QUORIX_WEBVIEW2_UNUSED;                 // 117
  // ICoreWebView2_20
  virtual HRESULT STDMETHODCALLTYPE unused_get_FrameId() QUORIX_WEBVIEW2_UNUSED;                                // 118
  // ICoreWebView2_21
  virtual HRESULT STDMETHODCALLTYPE unused_ExecuteScriptWithResult() QUORIX_WEBVIEW2_UNUSED;                    // 119
  // ICoreWebView2_22
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, int resource_context, UINT32 request_source_kinds) = 0;  // 120
};

// {4D00C0D1-9434-4EB6-8078-8697A560334F}
struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsVisible() QUORIX_WEBVIEW2_UNUSED;             // 0
  // Controls the web view's own visibility, which is separate from that of the window around it.
  // While it is FALSE nothing is rendered, even if the parent window is on the screen.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;        // 1
  virtual HRESULT STDMETHODCALLTYPE unused_get_Bounds() QUORIX_WEBVIEW2_UNUSED;                // 2
  // The rectangle is relative to the parent's client area and passed by value. The web view does
  // not follow its parent's size by itself, so this has to be called again whenever the window is
  // resized. It is read as physical pixels because the bounds mode in slots 31 and 32 of the later
  // interface is left alone.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;            // 3
  virtual HRESULT STDMETHODCALLTYPE unused_get_ZoomFactor() QUORIX_WEBVIEW2_UNUSED;            // 4
  virtual HRESULT STDMETHODCALLTYPE unused_put_ZoomFactor() QUORIX_WEBVIEW2_UNUSED;            // 5
  virtual HRESULT STDMETHODCALLTYPE unused_add_ZoomFactorChanged() QUORIX_WEBVIEW2_UNUSED;     // 6
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ZoomFactorChanged() QUORIX_WEBVIEW2_UNUSED;  // 7
  virtual HRESULT STDMETHODCALLTYPE unused_SetBoundsAndZoomFactor() QUORIX_WEBVIEW2_UNUSED;    // 8
  // Moves the keyboard focus into the web view. The reason is an enum in the runtime's interface
  // and int matches its size; the other values are for Tab moving forwards or backwards into the
  // page.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(int reason) = 0;                       // 9
  virtual HRESULT STDMETHODCALLTYPE unused_add_MoveFocusRequested() QUORIX_WEBVIEW2_UNUSED;             // 10
  virtual HRESULT STDMETHODCALLTYPE unused_remove_MoveFocusRequested() QUORIX_WEBVIEW2_UNUSED;          // 11
  virtual HRESULT STDMETHODCALLTYPE unused_add_GotFocus() QUORIX_WEBVIEW2_UNUSED;                       // 12
  virtual HRESULT STDMETHODCALLTYPE unused_remove_GotFocus() QUORIX_WEBVIEW2_UNUSED;                    // 13
  virtual HRESULT STDMETHODCALLTYPE unused_add_LostFocus() QUORIX_WEBVIEW2_UNUSED;                      // 14
  virtual HRESULT STDMETHODCALLTYPE unused_remove_LostFocus() QUORIX_WEBVIEW2_UNUSED;                   // 15
  virtual HRESULT STDMETHODCALLTYPE unused_add_AcceleratorKeyPressed() QUORIX_WEBVIEW2_UNUSED;          // 16
  virtual HRESULT STDMETHODCALLTYPE unused_remove_AcceleratorKeyPressed() QUORIX_WEBVIEW2_UNUSED;       // 17
  virtual HRESULT STDMETHODCALLTYPE unused_get_ParentWindow() QUORIX_WEBVIEW2_UNUSED;                   // 18
  virtual HRESULT STDMETHODCALLTYPE unused_put_ParentWindow() QUORIX_WEBVIEW2_UNUSED;                   // 19
  virtual HRESULT STDMETHODCALLTYPE unused_NotifyParentWindowPositionChanged() QUORIX_WEBVIEW2_UNUSED;  // 20
  // Shuts the web view down without waiting for the references to it to go, and ends the browser
  // process if no other web view uses it. Afterwards most calls on the controller and the web view
  // fail and event handlers are no longer run. Calling it explicitly matters because a handler
  // that refers back to the web view could otherwise keep both alive.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;                                     // 21
  // The way from the controller to the web view it hosts, returned with a reference for the
  // caller. Slot 22 is the last of this interface, so ICoreWebView2Controller2 goes on at 23.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;  // 22
};

/// The runtime's COREWEBVIEW2_COLOR, passed by value: alpha first, then red, green and blue.
struct Color {
  // Member order is memory order: opaque red is the bytes 255, 255, 0, 0. A Windows COLORREF keeps
  // red in its lowest byte and has no alpha, so it cannot be reinterpreted as this type; fill the
  // members by name instead.
  BYTE alpha;
  BYTE red;
  BYTE green;
  BYTE blue;
};
// The size is part of the calling convention. On x64 a four-byte struct travels in a register,
// while one of five bytes would be passed by a hidden pointer and the runtime would take an
// address for a colour.
static_assert(sizeof(Color) == 4, "the runtime takes the colour as four bytes");

// {C979903E-D4CA-4228-92EB-47EE3FA96EAB}: the background shown where the page paints nothing.
inline constexpr IID kIID_Controller2{0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
// Query for this type and expect null from a runtime that does not have it; the settings code
// reports that case as a failed setting.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  virtual HRESULT STDMETHODCALLTYPE unused_get_DefaultBackgroundColor() QUORIX_WEBVIEW2_UNUSED;  // 23
  // The runtime accepts alpha 0 and 255. A value between them, such as 128, comes back as
  // E_INVALIDARG, and the settings code then fails, since it treats a background colour that was
  // asked for as required.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) = 0;                 // 24
};

// {97D418D5-A426-4E49-A151-E1A10F327D9E}: external drops, after the slots of
// ICoreWebView2Controller3.
inline constexpr IID kIID_Controller4{0x97d418d5, 0xa426, 0x4e49, {0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e}};
// The eight slots of the third version, 25 to 32, are folded in here because none of them is
// called. Dropping one would turn put_AllowExternalDrop from slot 34 into 33, which is its getter,
// and the BOOL would be taken for a pointer.
struct ICoreWebView2Controller4 : ICoreWebView2Controller2 {
  virtual HRESULT STDMETHODCALLTYPE unused_get_RasterizationScale() QUORIX_WEBVIEW2_UNUSED;               // 25 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_put_RasterizationScale() QUORIX_WEBVIEW2_UNUSED;               // 26 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_get_ShouldDetectMonitorScaleChanges() QUORIX_WEBVIEW2_UNUSED;  // 27 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_put_ShouldDetectMonitorScaleChanges() QUORIX_WEBVIEW2_UNUSED;  // 28 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_add_RasterizationScaleChanged() QUORIX_WEBVIEW2_UNUSED;        // 29 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_remove_RasterizationScaleChanged() QUORIX_WEBVIEW2_UNUSED;     // 30 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_get_BoundsMode() QUORIX_WEBVIEW2_UNUSED;                       // 31 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_put_BoundsMode() QUORIX_WEBVIEW2_UNUSED;                       // 32 (Controller3)
  virtual HRESULT STDMETHODCALLTYPE unused_get_AllowExternalDrop() QUORIX_WEBVIEW2_UNUSED;                // 33
  // TRUE is the runtime's default and lets the page receive content dragged in from outside the
  // web view. FALSE turns this off; the settings code passes it when the host takes the drops.
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) = 0;             // 34
};

// {B96D755E-0319-4E92-A296-23436F46A1FC}
struct ICoreWebView2Environment : IUnknown {
  // Returns before there is a controller: S_OK means the request was accepted, and the result goes
  // to the handler. The calling thread must pump messages, and it becomes the thread on which the
  // controller and its web view are used.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // 0
  // Builds a reply that is then given to put_Response. The headers are one raw string with a line
  // for each header, and the reason is the text that goes with the status, such as Not Found with
  // 404. The response comes back with a reference that the caller releases even after handing it
  // over.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason,
                                                              LPCWSTR headers,
                                                              ICoreWebView2WebResourceResponse** response) = 0;  // 1
};

// {12AAE616-8CCB-44EC-BCB3-EB1831881635}: how a web view is created; made by the runtime
// (ICoreWebView2Environment10).
struct ICoreWebView2ControllerOptions : IUnknown {
  // The profile name is left at the runtime's default; its two slots hold the place of the
  // private-mode pair behind them.
  virtual HRESULT STDMETHODCALLTYPE unused_get_ProfileName() QUORIX_WEBVIEW2_UNUSED;             // 0
  virtual HRESULT STDMETHODCALLTYPE unused_put_ProfileName() QUORIX_WEBVIEW2_UNUSED;             // 1
  virtual HRESULT STDMETHODCALLTYPE unused_get_IsInPrivateModeEnabled() QUORIX_WEBVIEW2_UNUSED;  // 2
  // Set this before the options are passed to CreateCoreWebView2ControllerWithOptions. The mode is
  // fixed when the web view is created, and changing the options afterwards does not alter an
  // existing one.
  virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL enabled) = 0;                // 3
};

// {EE0EB9DF-6F12-46CE-B53F-3F47B9C928E0}: web views created with options (private
// browsing), after the slots of ICoreWebView2Environment2 to ICoreWebView2Environment9.
inline constexpr IID kIID_Environment10{0xee0eb9df, 0x6f12, 0x46ce, {0xb5, 0x3f, 0x3f, 0x47, 0xb9, 0xc9, 0x28, 0xe0}};
// A number in brackets beside a slot names the environment version that brought it: 5 (2) is slot
// 5, from ICoreWebView2Environment2. Slots 2 to 4 have none because they complete the base
// interface, which is declared only up to its last called method. For a private web view, query
// for this type, make the options in slot 17, set the mode, and pass them to slot 18; the answer
// then arrives as it does for the base interface's slot 0.
struct ICoreWebView2Environment10 : ICoreWebView2Environment {
  virtual HRESULT STDMETHODCALLTYPE unused_get_BrowserVersionString() QUORIX_WEBVIEW2_UNUSED;                 // 2
  virtual HRESULT STDMETHODCALLTYPE unused_add_NewBrowserVersionAvailable() QUORIX_WEBVIEW2_UNUSED;           // 3
  virtual HRESULT STDMETHODCALLTYPE unused_remove_NewBrowserVersionAvailable() QUORIX_WEBVIEW2_UNUSED;        // 4
  virtual HRESULT STDMETHODCALLTYPE unused_CreateWebResourceRequest() QUORIX_WEBVIEW2_UNUSED;                 // 5 (2)
  virtual HRESULT STDMETHODCALLTYPE unused_CreateCoreWebView2CompositionController() QUORIX_WEBVIEW2_UNUSED;  // 6 (3)
  virtual HRESULT STDMETHODCALLTYPE unused_CreateCoreWebView2PointerInfo() QUORIX_WEBVIEW2_UNUSED;            // 7 (3)
  virtual HRESULT STDMETHODCALLTYPE unused_GetAutomationProviderForWindow() QUORIX_WEBVIEW2_UNUSED;           // 8 (4)
  virtual HRESULT STDMETHODCALLTYPE unused_add_BrowserProcessExited() QUORIX_WEBVIEW2_UNUSED;                 // 9 (5)
  virtual HRESULT STDMETHODCALLTYPE unused_remove_BrowserProcessExited() QUORIX_WEBVIEW2_UNUSED;              // 10 (5)
  virtual HRESULT STDMETHODCALLTYPE unused_CreatePrintSettings() QUORIX_WEBVIEW2_UNUSED;                      // 11 (6)
  virtual HRESULT STDMETHODCALLTYPE unused_get_UserDataFolder() QUORIX_WEBVIEW2_UNUSED;                       // 12 (7)
  virtual HRESULT STDMETHODCALLTYPE unused_add_ProcessInfosChanged() QUORIX_WEBVIEW2_UNUSED;                  // 13 (8)
  virtual HRESULT STDMETHODCALLTYPE unused_remove_ProcessInfosChanged() QUORIX_WEBVIEW2_UNUSED;               // 14 (8)
  virtual HRESULT STDMETHODCALLTYPE unused_GetProcessInfos() QUORIX_WEBVIEW2_UNUSED;                          // 15 (8)
  virtual HRESULT STDMETHODCALLTYPE unused_CreateContextMenuItem() QUORIX_WEBVIEW2_UNUSED;                    // 16 (9)
  virtual HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // 18
};

/// The runtime's own entry point in EmbeddedBrowserWebView.dll, which the SDK's loader
/// library calls after it has found the runtime (webview2_runtime.hpp says how we find
/// it). `check_running_instance` asks it to reuse a browser process already running for
/// the same data folder; `runtime_kind` 0 is an installed (Evergreen) runtime.
using CreateWebViewEnvironmentWithOptionsInternal = HRESULT STDMETHODCALLTYPE(
    bool check_running_instance, int runtime_kind, PCWSTR user_data_folder, IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace quorix::shell::win32::webview2

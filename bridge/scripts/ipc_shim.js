// The hosting layer's message-channel shim: a frozen page global `ipc` whose only member
// `postMessage` takes one string and posts it through the engine's own message function.
// A backend installs it for every document ahead of the host's initialization scripts,
// with __RAW_native_post__ set to an expression for that function (for example
// `window.chrome.webview.postMessage.bind(window.chrome.webview)` with WebView2).
(function () {
  const post = __RAW_native_post__;
  Object.defineProperty(window, '__RAW_ipc_global__', {
    value: Object.freeze({
      postMessage(message) {
        post(String(message));
      },
    }),
  });
})();

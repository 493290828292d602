// The hosting layer's message-channel shim: a frozen page global `ipc` whose only member
// `postMessage` takes one string and posts it through the engine's own message function.
// A backend installs it for every document ahead of the host's initialization scripts,
// with its `native_post` field set to an expression for that function (for example
// `window.chrome.webview.postMessage.bind(window.chrome.webview)` with WebView2).
// Both functions are taken before page code runs: the posted text carries the invoke key,
// so nothing page code can replace afterwards may see it on the way.
(function () {
  const post = __RAW_native_post__;
  const toText = String;
  Object.defineProperty(window, '__RAW_ipc_global__', {
    value: Object.freeze({
      postMessage(message) {
        post(toText(message));
      },
    }),
  });
})();

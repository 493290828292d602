// The hosting layer's message relay, for an engine that offers its message function to
// the documents of every frame and does not say which one posted (WebKitGTK). The host
// offers that function in a script world of the relay's own, and runs the relay there in
// the top document only: neither page scripts nor frames can reach it. The `ipc` shim of
// the top document hands each string over in an event on its window (relayed_post.js);
// a frame of another origin cannot dispatch events there, and one of the same origin can
// reach the top document's `ipc` anyway. The `native_post` field is an expression for the
// engine's function. The relay posts [URL of this document, read as it posts, message],
// so the host learns the sender even while a navigation elsewhere is pending; a value
// that is not a string goes as null, for the host to report. The relay asks the host for
// its web view's token as the host scripts ask (own_view_guard.js), and posts it last: in
// a pop-up the engine built from the host's web view there is none, and the relay posts
// nothing, as the host would take nothing.
// Added first of all, the listener runs ahead of every listener of the page, and keeps
// the event from them.
(function () {
  const post = __RAW_native_post__;
  const token = window.prompt('__RAW_own_view_check__');
  if (typeof token !== 'string' || token === '') return;
  window.addEventListener(
    '__RAW_message_relay_event__',
    (event) => {
      event.stopImmediatePropagation();
      const message = event.detail;
      post([document.URL, typeof message === 'string' ? message : null, token]);
    },
    true,
  );
})();

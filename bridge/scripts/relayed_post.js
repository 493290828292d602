// What the `ipc` shim posts through where the engine's message function lives in the
// message relay's own script world (message_relay.js): an event on this document's
// window, for the relay to take. An expression, completed into the shim as its
// `native_post` field. The window's dispatch and the event constructor are taken when
// the shim runs, before page code; the event's options have no prototype, so a getter
// that page code puts on Object.prototype never sees the message on the way. Nothing of
// the page hears the event before the relay, which stops it.
(function () {
  const dispatch = window.dispatchEvent.bind(window);
  const RelayEvent = CustomEvent;
  return (message) => {
    dispatch(new RelayEvent('__RAW_message_relay_event__', { __proto__: null, detail: message }));
  };
})()

// Sends one probe's outcome to the test server that served the page.
'use strict';

function report(name, value) {
  return fetch('/report', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name, value }),
  });
}

/// The outcome of a bridge call as a plain record: {ok: value} or {refused: value}.
function settle(promise) {
  return promise.then((value) => ({ ok: value }), (refusal) => ({ refused: refusal }));
}

/// Resolves with the outcome of `promise`, or with "no answer" after `ms` milliseconds.
function within(ms, promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('no answer'), ms))]);
}

/// The bridge calls every page makes: a facility command and an application command.
async function bridge_calls() {
  const bridge = window.__QUORIX_BRIDGE__;
  return {
    host: window.__QUORIX_HOST__ === true,
    facility: await settle(bridge.invoke('plugin:window|set_title', { value: 'changed' })),
    application: await settle(bridge.invoke('erp_sync_ledger', {})),
  };
}

// Sends one probe's outcome to the test server that served the page.
'use strict';

/// The other origin of the test servers: the same host, the next port.
const REMOTE_ORIGIN = `${location.protocol}//${location.hostname}:${Number(location.port) + 1}`;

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
/// It also counts the requests that reach the page's fetch() for the invoke endpoint
/// (ipc:), which tells which transport carried the calls.
async function bridge_calls() {
  const bridge = window.__QUORIX_BRIDGE__;
  const original_fetch = window.fetch;
  let endpoint_requests = 0;
  window.fetch = function (resource, options) {
    if (String(resource).startsWith('ipc:')) endpoint_requests += 1;
    return original_fetch.call(this, resource, options);
  };
  try {
    return {
      host: window.__QUORIX_HOST__ === true,
      facility: await settle(bridge.invoke('plugin:window|set_title', { value: 'changed' })),
      application: await settle(bridge.invoke('erp_sync_ledger', {})),
      endpoint_requests,
    };
  } finally {
    window.fetch = original_fetch;
  }
}

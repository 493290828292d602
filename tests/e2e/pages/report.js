// Sends one probe's outcome to the test server that served the page.
'use strict';

/// The other origin of the test servers: the same host, the next port.
const REMOTE_ORIGIN = `${location.protocol}//${location.hostname}:${Number(location.port) + 1}`;

/// The first message that the page at `path` of the other origin, loaded in a frame of
/// this document, posts to this document.
function from_remote_frame(path) {
  return new Promise((resolve) => {
    addEventListener('message', (event) => {
      if (event.origin === REMOTE_ORIGIN) resolve(event.data);
    });
    const frame = document.createElement('iframe');
    frame.src = REMOTE_ORIGIN + path;
    document.body.append(frame);
  });
}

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
/// It also counts the bridge's console warnings that the invoke endpoint failed and the
/// document now sends its calls by web message, which tells which transport carried them
/// (the bridge's own fetch is out of the page's reach, and the engine keeps no timing
/// records for the endpoint's requests).
async function bridge_calls() {
  const bridge = window.__QUORIX_BRIDGE__;
  const original_warn = console.warn;
  let fallback_warnings = 0;
  console.warn = function (...args) {
    if (String(args[0]).includes('custom protocol failed')) fallback_warnings += 1;
    return original_warn.apply(this, args);
  };
  try {
    return {
      host: window.__QUORIX_HOST__ === true,
      facility: await settle(bridge.invoke('plugin:window|set_title', { value: 'changed' })),
      application: await settle(bridge.invoke('erp_sync_ledger', {})),
      fallback_warnings,
    };
  } finally {
    console.warn = original_warn;
  }
}

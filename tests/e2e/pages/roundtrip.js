// Round trip of page operations. The page's clock is coarsened (to 1 ms in WebKit), so a
// single call cannot be timed: each batch times a run of calls in a row, and the page
// reports the time per call of every batch (client_bench.py takes the medians).
'use strict';

const WARM_UP = 20;
const BATCHES = 11;

/// The payloads of the measured calls: a small one, and objects whose JSON text has the
/// given size. Calls per batch: enough for the 1 ms clock, few enough for a large body.
const PAYLOADS = [
  { name: 'small', payload: { value: 'x' }, batch: 40 },
  { name: '1k', payload: sized_payload(1024), batch: 40 },
  { name: '64k', payload: sized_payload(64 * 1024), batch: 40 },
  { name: '1m', payload: sized_payload(1024 * 1024), batch: 10 },
];

function sized_payload(bytes) {
  return { value: 'x'.repeat(bytes - JSON.stringify({ value: '' }).length) };
}

async function batches_ms(operation, batch = 40) {
  for (let i = 0; i < WARM_UP; ++i) await operation();
  const per_call = [];
  for (let round = 0; round < BATCHES; ++round) {
    const start = performance.now();
    for (let i = 0; i < batch; ++i) await operation();
    per_call.push((performance.now() - start) / batch);
  }
  return per_call;
}

/// Reports `transport`_`payload name` for every payload, `call(payload)` being one round trip.
async function report_payloads(transport, call) {
  for (const { name, payload, batch } of PAYLOADS) {
    await report(`${transport}_${name}`, await batches_ms(() => call(payload), batch));
  }
}

/// A call that the access check refuses: the whole bridge path, with no command running.
function refused_call(payload) {
  return window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', payload).catch(() => {});
}

/// The same size of exchange with an ordinary HTTP server on the loopback interface.
function tiny_fetch() {
  return fetch('/tiny.txt', { cache: 'no-store' }).then((response) => response.text());
}

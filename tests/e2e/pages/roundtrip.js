// Round trip of page operations. The page's clock is coarsened (to 1 ms in WebKit), so a
// single call cannot be timed: each batch times BATCH calls in a row, and the result is
// the median over BATCHES batches of the time per call.
'use strict';

const WARM_UP = 20;
const BATCHES = 11;
const BATCH = 40;

async function median_ms(operation) {
  for (let i = 0; i < WARM_UP; ++i) await operation();
  const per_call = [];
  for (let batch = 0; batch < BATCHES; ++batch) {
    const start = performance.now();
    for (let i = 0; i < BATCH; ++i) await operation();
    per_call.push((performance.now() - start) / BATCH);
  }
  per_call.sort((a, b) => a - b);
  return per_call[BATCHES >> 1];
}

/// A call that the access check refuses: the whole bridge path, with no command running.
function refused_call() {
  return window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', { value: 'x' }).catch(() => {});
}

/// The same size of exchange with an ordinary HTTP server on the loopback interface.
function tiny_fetch() {
  return fetch('/tiny.txt', { cache: 'no-store' }).then((response) => response.text());
}

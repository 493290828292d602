// Median round trip of page operations, after a warm-up.
'use strict';

const WARM_UP = 20;
const ROUNDS = 200;

async function median_ms(operation) {
  for (let i = 0; i < WARM_UP; ++i) await operation();
  const times = [];
  for (let i = 0; i < ROUNDS; ++i) {
    const start = performance.now();
    await operation();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[ROUNDS >> 1];
}

/// A call that the access check refuses: the whole bridge path, with no command running.
function refused_call() {
  return window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', { value: 'x' }).catch(() => {});
}

/// The same size of exchange with an ordinary HTTP server on the loopback interface.
function tiny_fetch() {
  return fetch('/tiny.txt', { cache: 'no-store' }).then((response) => response.text());
}

// The round trip of a refused bridge call in the Windows client under Wine, through the
// stand-in runtime and Chromium, by the same page as the Linux client's figures
// (tests/e2e/client_bench.py, pages/roundtrip.html). Context only: the stand-in relays
// every request over a loopback socket and Chromium's interception, which the real
// runtime does not.
//
// usage: scripts/with-wine node tests/windows/standin/bench.mjs
import { RUNTIME, startClient } from './client_run.mjs';
import { APP_PORT, FALLBACK_POLICY, PageServer, Reports } from './front_end.mjs';
import { installRuntime } from './wine.mjs';

// The page reports the time per call of each batch; a figure is their median.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

const ROWS = [
  ['invoke_small', 'refused call, custom protocol'],
  ['message_small', 'refused call, web message'],
  ['loopback_fetch', 'fetch() of 2 bytes from a loopback HTTP server'],
  ['invoke_1k', 'refused call, custom protocol, 1 KiB body'],
  ['invoke_64k', 'refused call, custom protocol, 64 KiB body'],
  ['invoke_1m', 'refused call, custom protocol, 1 MiB body'],
  ['message_1k', 'refused call, web message, 1 KiB payload'],
  ['message_64k', 'refused call, web message, 64 KiB payload'],
  ['message_1m', 'refused call, web message, 1 MiB payload'],
];

const reports = new Reports();
const server = new PageServer(APP_PORT, reports);
server.routes.set('/', { page: 'roundtrip.html', headers: {} });
server.routes.set('/roundtrip-fallback', {
  page: 'roundtrip_fallback.html',
  headers: { 'Content-Security-Policy': FALLBACK_POLICY },
});
await server.listen();
await installRuntime('per-user', RUNTIME);
const run = await startClient();
try {
  const found = await reports.collect(ROWS.map(([name]) => name), run.client, 900000);
  await run.close();
  console.log('| round trip (median of 11 batches) | ms per call |');
  console.log('|---|---|');
  for (const [name, label] of ROWS) console.log(`| ${label} | ${median(found[name]).toFixed(3)} |`);
} finally {
  await run.end();
  await server.close();
}

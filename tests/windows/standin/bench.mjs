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
  const found = await reports.collect(['custom_protocol', 'loopback_fetch', 'web_message'], run.client, 300000);
  await run.close();
  console.log('| round trip (median of 11 batches of 40 calls) | ms per call |');
  console.log('|---|---|');
  console.log(`| refused call, custom protocol | ${found.custom_protocol.toFixed(3)} |`);
  console.log(`| refused call, web message | ${found.web_message.toFixed(3)} |`);
  console.log(`| fetch() of 2 bytes from a loopback HTTP server | ${found.loopback_fetch.toFixed(3)} |`);
} finally {
  await run.end();
  await server.close();
}

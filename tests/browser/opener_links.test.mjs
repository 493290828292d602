// The external opener's link-click script in a real engine: which clicks it takes from
// the web view, what it sends, and that the refused call opens nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FRONTEND_ORIGIN, openSession, sleep, waitFor } from './harness.mjs';
import { notAllowed } from './page_calls.mjs';

const LINKS = `<!doctype html><meta charset="utf-8"><body>
<a id="blank-https" target="_blank" href="https://example.org/page?q=1">https</a>
<a id="blank-http" target="_blank" href="http://example.org/">http</a>
<a id="blank-mailto" target="_blank" href="mailto:someone@example.org">mail</a>
<a id="blank-tel" target="_blank" href="tel:+34911222333">tel</a>
<a id="blank-ftp" target="_blank" href="ftp://example.org/file">ftp</a>
<a id="blank-file" target="_blank" href="file:///etc/hosts">file</a>
<a id="self-https" href="https://example.org/same-tab">same tab</a>
<a id="nested" target="_blank" href="https://example.org/nested"><span id="nested-span">inner <b id="nested-b">bold</b></span></a>
<a id="prevented" target="_blank" href="https://example.org/prevented">prevented</a>
<a id="no-href" target="_blank">no address</a>
<a id="bad-url" target="_blank" href="https://[bad/">bad</a>
<script>
  window.clicks = [];
  document.getElementById('prevented').addEventListener('click', (event) => event.preventDefault());
  // Runs after the opener's window listener (installed before any page script): records
  // its decision and, unless a test lets the click through, keeps the page where it is.
  window.keepPage = true;
  window.addEventListener('click', (event) => {
    window.clicks.push({ id: event.target.id, prevented: event.defaultPrevented });
    if (window.keepPage) event.preventDefault();
  });
  window.addEventListener('auxclick', (event) => event.preventDefault());
  window.addEventListener('error', () => window.clicks.push({ error: true }));
</script>`;

const OPEN_URL = 'plugin:opener|open_url';

let session;
before(async () => {
  session = await openSession({ pages: { '/links': LINKS } });
  await session.page.goto(`${FRONTEND_ORIGIN}/links`);
});
after(() => session?.close());

function openUrlCalls() {
  return session.ipcRequests.filter((request) => request.url === `http://ipc.localhost/${encodeURIComponent(OPEN_URL)}`);
}

/** Clicks and reports what the page saw and which open_url calls went out. */
async function click(selector, options = {}, { keepPage = true, expectCall = false } = {}) {
  const callsBefore = openUrlCalls().length;
  const clicksBefore = await session.page.evaluate((keep) => {
    window.keepPage = keep;
    return window.clicks.length;
  }, keepPage);
  await session.page.click(selector, options);
  if (expectCall) await waitFor(() => openUrlCalls().length > callsBefore, 'the open_url call');
  // Time for any further, unexpected call to show.
  await sleep(300);
  const clicks = await session.page.evaluate((from) => window.clicks.slice(from), clicksBefore);
  return { clicks, calls: openUrlCalls().slice(callsBefore) };
}

const intercepted = [
  { name: 'target _blank with https', selector: '#blank-https', url: 'https://example.org/page?q=1' },
  { name: 'target _blank with http', selector: '#blank-http', url: 'http://example.org/' },
  { name: 'target _blank with mailto', selector: '#blank-mailto', url: 'mailto:someone@example.org' },
  { name: 'target _blank with tel', selector: '#blank-tel', url: 'tel:+34911222333' },
  { name: 'no target, Ctrl held', selector: '#self-https', options: { modifiers: ['Control'] }, url: 'https://example.org/same-tab' },
  { name: 'no target, Shift held', selector: '#self-https', options: { modifiers: ['Shift'] }, url: 'https://example.org/same-tab' },
  { name: 'a SPAN nested in the anchor', selector: '#nested-span', url: 'https://example.org/nested' },
  { name: 'an element two levels inside the anchor', selector: '#nested-b', url: 'https://example.org/nested' },
];

for (const c of intercepted) {
  test(`intercepted: ${c.name}`, { timeout: 20000 }, async () => {
    // The page lets the click through: only the opener stands between it and the web view.
    const { clicks, calls } = await click(c.selector, c.options, { keepPage: false, expectCall: true });
    assert.equal(clicks.length, 1);
    assert.equal(clicks[0].prevented, true, 'the web view does not handle the click');
    assert.equal(calls.length, 1, 'one open_url call');
    assert.equal(calls[0].method, 'POST');
    assert.deepEqual(JSON.parse(calls[0].body.toString()), { url: c.url });
    await waitFor(() => calls[0].answered, 'the host to answer');
    const answer = session.host.responses.at(-1);
    assert.equal(Object.fromEntries(answer.headers)['Quorix-Response'], 'error');
    assert.equal(JSON.parse(Buffer.from(answer.body).toString()), notAllowed(OPEN_URL));
    assert.equal(session.context.pages().length, 1, 'nothing opened');
    assert.equal(session.page.url(), `${FRONTEND_ORIGIN}/links`);
  });
}

const leftAlone = [
  { name: 'no target and no modifier', selector: '#self-https', prevented: false },
  { name: 'target _blank with ftp', selector: '#blank-ftp', prevented: false },
  { name: 'target _blank with file', selector: '#blank-file', prevented: false },
  { name: 'Alt held', selector: '#blank-https', options: { modifiers: ['Alt'] }, prevented: false },
  { name: 'Meta held', selector: '#blank-https', options: { modifiers: ['Meta'] }, prevented: false },
  { name: 'a click a page handler already prevented', selector: '#prevented', prevented: true },
  { name: 'an anchor without an address', selector: '#no-href', prevented: false },
];

for (const c of leftAlone) {
  test(`not intercepted: ${c.name}`, { timeout: 20000 }, async () => {
    const { clicks, calls } = await click(c.selector, c.options);
    assert.equal(clicks.length, 1);
    assert.equal(clicks[0].prevented, c.prevented);
    assert.equal(calls.length, 0);
  });
}

test('not intercepted: the middle button', { timeout: 20000 }, async () => {
  const { calls } = await click('#blank-https', { button: 'middle' });
  assert.equal(calls.length, 0);
});

test('not intercepted: an address that does not parse throws in the listener', { timeout: 20000 }, async () => {
  const { clicks, calls } = await click('#bad-url');
  assert.equal(calls.length, 0);
  assert.deepEqual(clicks.map((entry) => Object.keys(entry)[0]).sort(), ['error', 'id']);
  assert.equal(clicks.find((entry) => 'id' in entry).prevented, false);
});

// The external opener's link-click script in a real engine: which clicks it takes from
// the web view, what it sends, and that the refused call opens nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FRONTEND_ORIGIN, TEST_LIMIT, openSession, waitFor } from './harness.mjs';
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
<a id="empty-href" target="_blank" href="">empty address</a>
<a id="bad-url" target="_blank" href="https://[bad/">bad</a>
<div id="shadow-host"></div>
<script>
  window.clicks = [];
  document.getElementById('prevented').addEventListener('click', (event) => event.preventDefault());
  document.getElementById('shadow-host').attachShadow({ mode: 'open' }).innerHTML =
    '<a id="shadow-link" target="_blank" href="https://example.org/shadow"><span id="shadow-span">in a shadow root</span></a>';
  // The second listener runs after the opener's window listener (installed before any
  // page script): records its decision and the calls it started and, unless a test lets
  // the click through, keeps the page where it is.
  window.keepPage = true;
  let callbacksBefore = 0;
  window.addEventListener('click', () => { callbacksBefore = window.__QUORIX_BRIDGE__.callbacks.size; }, true);
  window.addEventListener('click', (event) => {
    const calls = (window.__QUORIX_BRIDGE__.callbacks.size - callbacksBefore) / 2;
    window.clicks.push({ id: event.target.id, prevented: event.defaultPrevented, calls });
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
}, TEST_LIMIT);
after(() => session?.close(), TEST_LIMIT);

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
  { name: 'an anchor inside an open shadow root', selector: '#shadow-span', url: 'https://example.org/shadow' },
];

for (const c of intercepted) {
  test(`intercepted: ${c.name}`, TEST_LIMIT, async () => {
    // The page lets the click through: only the opener stands between it and the web view.
    const { clicks, calls } = await click(c.selector, c.options, { keepPage: false, expectCall: true });
    assert.equal(clicks.length, 1);
    assert.equal(clicks[0].prevented, true, 'the web view does not handle the click');
    assert.equal(clicks[0].calls, 1, 'the click started one call');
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
  { name: 'an anchor with an empty address', selector: '#empty-href', prevented: false },
];

for (const c of leftAlone) {
  test(`not intercepted: ${c.name}`, TEST_LIMIT, async () => {
    const { clicks } = await click(c.selector, c.options);
    assert.equal(clicks.length, 1);
    assert.equal(clicks[0].prevented, c.prevented);
    assert.equal(clicks[0].calls, 0, 'no call');
  });
}

// Chromium reports a middle-button press as "auxclick", never as "click": the clicks
// with a button number are dispatched by the page itself.
for (const { button, intercepted } of [
  { button: 0, intercepted: true },
  { button: 1, intercepted: false },
]) {
  test(`${intercepted ? '' : 'not '}intercepted: a click event with button ${button}`, TEST_LIMIT, async () => {
    const callsBefore = openUrlCalls().length;
    const clicks = await session.page.evaluate((number) => {
      window.keepPage = true;
      const from = window.clicks.length;
      const click = new MouseEvent('click', { button: number, bubbles: true, cancelable: true, composed: true });
      document.getElementById('blank-https').dispatchEvent(click);
      return window.clicks.slice(from);
    }, button);
    assert.deepEqual(clicks, [{ id: 'blank-https', prevented: intercepted, calls: intercepted ? 1 : 0 }]);
    if (intercepted) await waitFor(() => openUrlCalls().length > callsBefore, 'the open_url call');
  });
}

test('not intercepted: an address that does not parse throws in the listener', TEST_LIMIT, async () => {
  const { clicks } = await click('#bad-url');
  assert.deepEqual(clicks.map((entry) => Object.keys(entry)[0]).sort(), ['error', 'id']);
  assert.deepEqual(clicks.find((entry) => 'id' in entry), { id: 'bad-url', prevented: false, calls: 0 });
});

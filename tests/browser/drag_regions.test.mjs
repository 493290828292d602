// The window facility's drag-region script in a real engine.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FRONTEND_ORIGIN, TEST_LIMIT, openSession, waitFor } from './harness.mjs';
import { notAllowed } from './page_calls.mjs';

const REGIONS = `<!doctype html><meta charset="utf-8">
<style>div, span, button { display: block; margin: 4px; padding: 4px; }</style><body>
<div id="deep" data-quorix-drag-region="deep">
  deep
  <span id="deep-span">nested span</span>
  <button id="deep-button">button</button>
  <div id="deep-role" role="button">role button</div>
  <div id="deep-off" data-quorix-drag-region="false"><span id="deep-off-span">off</span></div>
  <div id="deep-tabindex" tabindex="0">focusable</div>
  <div id="deep-tabindex-off" tabindex="-1">not focusable</div>
  <button id="deep-button-marked" data-quorix-drag-region="deep">marked button</button>
</div>
<div id="self" data-quorix-drag-region>self only <span id="self-span">inner</span></div>
<div id="self-true" data-quorix-drag-region="true">self true</div>
<div id="other-value" data-quorix-drag-region="yes"><span id="other-value-span">passed over</span></div>
<div id="plain">plain</div>
<div id="shadow-self-host"></div>
<div id="marked-host" data-quorix-drag-region></div>
<div id="deep-host" data-quorix-drag-region="deep"></div>
<script>
  function shadow(hostId, html) {
    document.getElementById(hostId).attachShadow({ mode: 'open' }).innerHTML =
      '<style>div, span, button { display: block; padding: 4px; }</style>' + html;
  }
  shadow('shadow-self-host', '<div id="shadow-self" data-quorix-drag-region>marked, in a shadow root</div>');
  shadow('marked-host', '<span id="marked-host-span">in the shadow root of a marked host</span>');
  shadow('deep-host', '<button id="shadow-button">a button in a shadow root</button>');
  // Runs after the window facility's listener (installed before any page script), unless
  // that one stopped the press: records how many calls the press started.
  window.presses = [];
  let callbacksBefore = 0;
  window.addEventListener('mousedown', () => { callbacksBefore = window.__QUORIX_BRIDGE__.callbacks.size; }, true);
  window.addEventListener('mousedown', () => {
    window.presses.push({ calls: (window.__QUORIX_BRIDGE__.callbacks.size - callbacksBefore) / 2 });
  });
</script>`;

const START = 'plugin:window|start_dragging';
const MAXIMIZE = 'plugin:window|internal_toggle_maximize';

let session;
before(async () => {
  session = await openSession({ pages: { '/regions': REGIONS } });
  await session.page.goto(`${FRONTEND_ORIGIN}/regions`);
}, TEST_LIMIT);
after(() => session?.close(), TEST_LIMIT);

function windowCalls(from) {
  return session.ipcRequests.slice(from).map((request) => decodeURIComponent(new URL(request.url).pathname.slice(1)));
}

/**
 * Presses with `action` and waits for `expectedCalls` window calls. Returns those calls and
 * what the page's own listener saw: nothing when the press started a drag (the facility
 * stops it), else one entry with the number of calls the press started (none).
 */
async function press(selector, action, expectedCalls = 0) {
  const from = session.ipcRequests.length;
  const pressesFrom = await session.page.evaluate(() => window.presses.length);
  await action(selector);
  await waitFor(() => session.ipcRequests.length - from >= expectedCalls, `${expectedCalls} calls`);
  const presses = await session.page.evaluate((start) => window.presses.slice(start), pressesFrom);
  return { calls: windowCalls(from), presses };
}

const singleClicks = [
  { selector: '#deep-span', drags: true, why: 'a "deep" ancestor makes its descendants drag' },
  { selector: '#deep', corner: true, drags: true, why: 'the "deep" element itself' },
  { selector: '#deep-button', drags: false, why: 'a BUTTON without the attribute is clickable' },
  { selector: '#deep-role', drags: false, why: 'role "button" is clickable' },
  { selector: '#deep-tabindex', drags: false, why: 'a tabindex other than -1 is clickable' },
  { selector: '#deep-tabindex-off', drags: true, why: 'tabindex -1 is not clickable' },
  { selector: '#deep-off-span', drags: false, why: '"false" ends the walk with no' },
  { selector: '#deep-button-marked', drags: true, why: 'a marked clickable element drags' },
  { selector: '#self', corner: true, drags: true, why: 'an empty value on the target itself' },
  { selector: '#self-true', drags: true, why: '"true" on the target itself' },
  { selector: '#self-span', drags: false, why: 'an empty value on an ancestor only' },
  { selector: '#other-value-span', drags: false, why: 'other values are passed over' },
  { selector: '#plain', drags: false, why: 'no drag region' },
  { selector: '#shadow-self', drags: true, why: 'an empty value on the element pressed inside a shadow root' },
  { selector: '#marked-host-span', drags: false, why: 'an empty value on the shadow host of the element pressed' },
  { selector: '#shadow-button', drags: false, why: 'a BUTTON inside a shadow root under a "deep" host' },
];

for (const c of singleClicks) {
  test(`click on ${c.selector}: ${c.why}`, TEST_LIMIT, async () => {
    // A corner press lands on the element itself rather than on a child.
    const options = c.corner ? { position: { x: 2, y: 2 } } : {};
    const found = await press(c.selector, (selector) => session.page.click(selector, options), c.drags ? 1 : 0);
    assert.deepEqual(found, c.drags ? { calls: [START], presses: [] } : { calls: [], presses: [{ calls: 0 }] });
  });
}

test('a double click sends start_dragging, then the maximize toggle', TEST_LIMIT, async () => {
  const { calls } = await press('#deep-span', (selector) => session.page.dblclick(selector), 2);
  assert.deepEqual(calls, [START, MAXIMIZE]);
});

test('other buttons do not drag', TEST_LIMIT, async () => {
  const found = await press('#deep-span', (selector) => session.page.click(selector, { button: 'right' }));
  assert.deepEqual(found, { calls: [], presses: [{ calls: 0 }] });
});

test('both window calls are refused by the access check', TEST_LIMIT, async () => {
  const from = session.host.responses.length;
  await press('#deep-span', (selector) => session.page.dblclick(selector), 2);
  const answers = await waitFor(() => {
    const list = session.host.responses.slice(from);
    return list.length === 2 && list;
  }, 'two answers');
  const texts = answers.map((answer) => JSON.parse(Buffer.from(answer.body).toString())).sort();
  assert.deepEqual(texts, [notAllowed(START), notAllowed(MAXIMIZE)].sort());
  for (const answer of answers) assert.equal(Object.fromEntries(answer.headers)['Quorix-Response'], 'error');
});

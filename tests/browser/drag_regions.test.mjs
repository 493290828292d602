// The window facility's drag-region script in a real engine.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FRONTEND_ORIGIN, openSession, sleep, waitFor } from './harness.mjs';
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
<script>
  window.mousedowns = [];
  window.addEventListener('mousedown', (event) => window.mousedowns.push(event.target.id));
</script>`;

const START = 'plugin:window|start_dragging';
const MAXIMIZE = 'plugin:window|internal_toggle_maximize';

let session;
before(async () => {
  session = await openSession({ pages: { '/regions': REGIONS } });
  await session.page.goto(`${FRONTEND_ORIGIN}/regions`);
});
after(() => session?.close());

function windowCalls(from) {
  return session.ipcRequests.slice(from).map((request) => decodeURIComponent(new URL(request.url).pathname.slice(1)));
}

async function press(selector, action, expectedCalls = 0) {
  const from = session.ipcRequests.length;
  await action(selector);
  await waitFor(() => session.ipcRequests.length - from >= expectedCalls, `${expectedCalls} calls`);
  // Time for any further, unexpected call to show.
  await sleep(300);
  return windowCalls(from);
}

const singleClicks = [
  { selector: '#deep-span', calls: [START], why: 'a "deep" ancestor makes its descendants drag' },
  { selector: '#deep', corner: true, calls: [START], why: 'the "deep" element itself' },
  { selector: '#deep-button', calls: [], why: 'a BUTTON without the attribute is clickable' },
  { selector: '#deep-role', calls: [], why: 'role "button" is clickable' },
  { selector: '#deep-tabindex', calls: [], why: 'a tabindex other than -1 is clickable' },
  { selector: '#deep-tabindex-off', calls: [START], why: 'tabindex -1 is not clickable' },
  { selector: '#deep-off-span', calls: [], why: '"false" ends the walk with no' },
  { selector: '#deep-button-marked', calls: [START], why: 'a marked clickable element drags' },
  { selector: '#self', corner: true, calls: [START], why: 'an empty value on the target itself' },
  { selector: '#self-true', calls: [START], why: '"true" on the target itself' },
  { selector: '#self-span', calls: [], why: 'an empty value on an ancestor only' },
  { selector: '#other-value-span', calls: [], why: 'other values are passed over' },
  { selector: '#plain', calls: [], why: 'no drag region' },
];

for (const c of singleClicks) {
  test(`click on ${c.selector}: ${c.why}`, { timeout: 20000 }, async () => {
    // A corner press lands on the element itself rather than on a child.
    const options = c.corner ? { position: { x: 2, y: 2 } } : {};
    const calls = await press(c.selector, (selector) => session.page.click(selector, options), c.calls.length);
    assert.deepEqual(calls, c.calls);
  });
}

test('a drag press stops the event: later page listeners never see it', { timeout: 20000 }, async () => {
  const before = await session.page.evaluate(() => window.mousedowns.length);
  await press('#deep-span', (selector) => session.page.click(selector), 1);
  await press('#plain', (selector) => session.page.click(selector));
  const seen = await session.page.evaluate((from) => window.mousedowns.slice(from), before);
  assert.deepEqual(seen, ['plain']);
});

test('a double click sends start_dragging, then the maximize toggle', { timeout: 20000 }, async () => {
  const calls = await press('#deep-span', (selector) => session.page.dblclick(selector), 2);
  assert.deepEqual(calls, [START, MAXIMIZE]);
});

test('other buttons do not drag', { timeout: 20000 }, async () => {
  const calls = await press('#deep-span', (selector) => session.page.click(selector, { button: 'right' }));
  assert.deepEqual(calls, []);
});

test('both window calls are refused by the access check', { timeout: 20000 }, async () => {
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

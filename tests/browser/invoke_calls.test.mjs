// Page calls end to end: the bridge's scripts in Chromium, the real host behind them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FRONTEND_ORIGIN, REMOTE_ORIGIN, header, openSession, sleep, waitFor } from './harness.mjs';
import { invokeFromPage, notAllowed } from './page_calls.mjs';

const TIMEOUT = { timeout: 30000 };
const FETCH = 'plugin:__CHANNEL__|fetch';

async function withPage(options, body) {
  const session = await openSession(options);
  try {
    await session.page.goto(`${FRONTEND_ORIGIN}/`);
    await body(session.page, session);
  } finally {
    await session.close();
  }
}

function warnings(session) {
  return session.console.filter((entry) => entry.type === 'warning');
}

test('a facility command is refused with the access-check text', TIMEOUT, () =>
  withPage({}, async (page, session) => {
    const result = await invokeFromPage(page, 'plugin:window|set_title', { title: 'x' });
    assert.deepEqual(result, { error: notAllowed('plugin:window|set_title') });
    assert.equal(session.ipcRequests.length, 1, 'one request over the custom protocol');
    assert.equal(session.messages.length, 0, 'no web message');
  }));

test("the opener's three commands are refused before their arguments are read", TIMEOUT, () =>
  withPage({}, async (page) => {
    for (const command of ['open_url', 'open_path', 'reveal_item_in_dir']) {
      const key = `plugin:opener|${command}`;
      assert.deepEqual(await invokeFromPage(page, key, { unexpected: true }), { error: notAllowed(key) });
    }
  }));

test('an application command is not found from the local origin and refused from a remote one', TIMEOUT, () =>
  withPage({}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, 'no_such_command'), { error: 'Command no_such_command not found' });
    await page.goto(`${REMOTE_ORIGIN}/elsewhere`);
    assert.deepEqual(await invokeFromPage(page, 'no_such_command'), { error: notAllowed('no_such_command') });
  }));

test('the channel-fetch command needs a channel id and queued data', TIMEOUT, () =>
  withPage({}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, FETCH, null), { error: 'missing channel id header' });
    assert.deepEqual(await invokeFromPage(page, FETCH, null, { headers: { 'Quorix-Channel-Id': 'abc' } }), {
      error: 'missing channel id header',
    });
    assert.deepEqual(await invokeFromPage(page, FETCH, null, { headers: { 'Quorix-Channel-Id': '4000000000' } }), {
      error: 'data not found',
    });
  }));

test('a call with a wrong invoke key gets no reply, by either transport', TIMEOUT, () =>
  withPage({}, async (page, session) => {
    const ran = await page.evaluate(async () => {
      const bridge = window.__QUORIX_BRIDGE__;
      const outcome = [];
      const callback = bridge.transformCallback((value) => outcome.push(['callback', value]), true);
      const error = bridge.transformCallback((value) => outcome.push(['error', value]), true);
      fetch(bridge.convertFileSrc('plugin:window|set_title', 'ipc'), {
        method: 'POST',
        body: '{}',
        headers: {
          'Content-Type': 'application/json',
          'Quorix-Callback': String(callback),
          'Quorix-Error': String(error),
          'Quorix-Invoke-Key': 'wrong-key-0123456789',
        },
      }).then(() => outcome.push(['response']));
      window.ipc.postMessage(
        JSON.stringify({ cmd: 'plugin:window|set_title', callback, error, payload: {}, __QUORIX_KEY__: 'wrong' }),
      );
      await new Promise((settle) => setTimeout(settle, 700));
      return outcome;
    });
    assert.deepEqual(ran, []);
    assert.equal(session.ipcRequests.length, 1);
    assert.equal(session.ipcRequests[0].answered, false);
    assert.equal(session.host.evaluated.length, 0, 'no reply script');
    // One line on standard error for each dropped call.
    await waitFor(() => session.host.stderr.match(/invoke key did not match/g)?.length === 2, 'two dropped-call lines');
    // The page's own calls, with the run's key, are answered.
    assert.deepEqual(await invokeFromPage(page, 'plugin:window|set_title'), { error: notAllowed('plugin:window|set_title') });
  }));

test('payloads: bytes and arrays go raw, everything else as JSON with the replacer', TIMEOUT, () =>
  withPage({}, async (page, session) => {
    const cases = [
      { make: 'new Uint8Array([1, 2, 3, 255])', type: 'application/octet-stream', bytes: [1, 2, 3, 255] },
      { make: 'new Uint8Array([7, 8]).buffer', type: 'application/octet-stream', bytes: [7, 8] },
      { make: 'new DataView(new Uint8Array([9, 10]).buffer)', type: 'application/octet-stream', bytes: [9, 10] },
      { make: '({ data: new Uint8Array([1, 2, 3, 255]) })', type: 'application/json', json: { data: [1, 2, 3, 255] } },
      { make: '({ data: new Uint8Array([4, 5]).buffer })', type: 'application/json', json: { data: [4, 5] } },
      { make: "({ map: new Map([['a', 1], ['b', [2]]]) })", type: 'application/json', json: { map: { a: 1, b: [2] } } },
      {
        make: '({ item: { __QUORIX_SERIALIZE__() { return "serialized"; } } })',
        type: 'application/json',
        json: { item: 'serialized' },
      },
      { make: '({ plain: "text", n: 1 })', type: 'application/json', json: { plain: 'text', n: 1 } },
    ];
    for (const c of cases) {
      const from = session.ipcRequests.length;
      const result = await page.evaluate((make) => {
        const payload = (0, eval)(make);
        return window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', payload).catch((error) => error);
      }, c.make);
      assert.equal(result, notAllowed('plugin:window|set_title'), c.make);
      const request = session.ipcRequests[from];
      assert.equal(header(request, 'Content-Type'), c.type, c.make);
      if (c.bytes) assert.deepEqual(Array.from(request.body), c.bytes, c.make);
      else assert.deepEqual(JSON.parse(request.body.toString()), c.json, c.make);
    }
  }));

test('the bridge headers override same-named caller headers; other caller headers travel', TIMEOUT, () =>
  withPage({}, async (page, session) => {
    await invokeFromPage(page, 'plugin:window|set_title', {}, {
      headers: { 'Quorix-Callback': '1', 'Quorix-Invoke-Key': 'x', 'Content-Type': 'text/plain', 'X-Extra': 'kept' },
    });
    const request = session.ipcRequests[0];
    assert.notEqual(header(request, 'Quorix-Callback'), '1');
    assert.match(header(request, 'Quorix-Callback'), /^\d+$/);
    assert.match(header(request, 'Quorix-Error'), /^\d+$/);
    assert.equal(header(request, 'Quorix-Invoke-Key').length, 20);
    assert.equal(header(request, 'Content-Type'), 'application/json');
    assert.equal(header(request, 'X-Extra'), 'kept');
  }));

test('replies over the custom protocol: JSON parsed, bytes as an array buffer', TIMEOUT, () =>
  withPage({}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 30 }), { ok: { data: 'x'.repeat(19) } });
    const bytes = await invokeFromPage(page, 'test_reply', { size: 5, bytes: true });
    assert.deepEqual(bytes, { ok: { arrayBuffer: [0, 1, 2, 3, 4] } });
  }));

test('a failing custom protocol: one warning, the call resent once by web message, then web messages only', TIMEOUT, () =>
  withPage({ blockCustomProtocol: true }, async (page, session) => {
    const first = await invokeFromPage(page, 'plugin:window|set_title', { title: 'a' });
    assert.deepEqual(first, { error: notAllowed('plugin:window|set_title') });
    assert.equal(session.ipcRequests.length, 1, 'one custom-protocol attempt');
    assert.equal(session.messages.length, 1, 'resent once');
    const [message] = session.messages;
    assert.equal(message.cmd, 'plugin:window|set_title');
    assert.deepEqual(message.payload, { title: 'a' });
    assert.deepEqual(message.options, { customProtocolIpcBlocked: true });
    assert.equal(typeof message.__QUORIX_KEY__, 'string');
    assert.equal(session.host.evaluated.length, 1);
    assert.equal(
      session.host.evaluated[0],
      `window.__QUORIX_BRIDGE__.runCallback(${message.error}, "${notAllowed('plugin:window|set_title')}")`,
    );

    const second = await invokeFromPage(page, 'no_such_command', {}, { headers: { 'X-Extra': 'v' } });
    assert.deepEqual(second, { error: 'Command no_such_command not found' });
    assert.equal(session.ipcRequests.length, 1, 'no further custom-protocol request');
    assert.equal(session.messages.length, 2);
    assert.deepEqual(session.messages[1].options, { headers: { 'X-Extra': 'v' }, customProtocolIpcBlocked: true });
    assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 20 }), { ok: { data: 'x'.repeat(9) } });
    assert.equal(session.ipcRequests.length, 1);
    assert.equal(warnings(session).length, 1, 'one warning for the whole document');
    assert.match(warnings(session)[0].text, /custom protocol failed/);
  }));

test('web-message replies that may stream reach the success callback through the one-shot channel fetch', TIMEOUT, () =>
  // "android" sends every call by web message without giving up the custom protocol,
  // so its replies may stream; the channel fetch itself still goes over the custom protocol.
  withPage({ os: 'android' }, async (page, session) => {
    const large = await invokeFromPage(page, 'test_reply', { size: 20000 });
    assert.deepEqual(large, { ok: { data: 'x'.repeat(19989) } });
    assert.equal(session.messages.length, 1);
    assert.deepEqual(session.messages[0].options, { customProtocolIpcBlocked: false });
    const fetches = session.ipcRequests.filter((request) => request.url.endsWith(encodeURIComponent(FETCH)));
    assert.equal(fetches.length, 1, 'the data was fetched over the custom protocol');
    assert.match(header(fetches[0], 'Quorix-Channel-Id'), /^\d+$/);
    assert.ok(session.host.evaluated.some((script) => script.includes(FETCH)), 'by the fetch script');

    const bytes = await invokeFromPage(page, 'test_reply', { size: 2000, bytes: true });
    assert.equal(bytes.ok.arrayBuffer.length, 2000);
    assert.deepEqual(bytes.ok.arrayBuffer.slice(254, 258), [254, 255, 0, 1]);

    const small = await invokeFromPage(page, 'test_reply', { size: 100 });
    assert.deepEqual(small, { ok: { data: 'x'.repeat(89) } });
    assert.equal(session.ipcRequests.length, 2, 'small replies come inline, without a fetch');
  }));

test('large replies to calls that gave up the custom protocol come inline through JSON.parse', TIMEOUT, () =>
  withPage({ blockCustomProtocol: true }, async (page, session) => {
    const large = await invokeFromPage(page, 'test_reply', { size: 20000 });
    assert.deepEqual(large, { ok: { data: 'x'.repeat(19989) } });
    assert.ok(session.host.evaluated.at(-1).includes("JSON.parse('"));
  }));

test('a reply for a callback the page no longer has only warns', TIMEOUT, () =>
  withPage({}, async (page, session) => {
    await page.evaluate(() => window.__QUORIX_BRIDGE__.invoke('test_reply', { size: 20 }));
    await sleep(100);
    const id = await page.evaluate(() => {
      const bridge = window.__QUORIX_BRIDGE__;
      const stale = bridge.transformCallback(() => {}, true);
      bridge.unregisterCallback(stale);
      bridge.runCallback(stale, 'late');
      return stale;
    });
    await waitFor(() => warnings(session).some((entry) => entry.text.includes(String(id))), 'the warning');
  }));

// Page calls end to end: the bridge's scripts in Chromium, the real host behind them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { REMOTE_ORIGIN, TEST_LIMIT, WAIT_LIMIT_MS, header, sleep, waitFor, withPage } from './harness.mjs';
import { installKeyHooks, keyHookReport } from './key_hooks.mjs';
import { invokeFromPage, notAllowed } from './page_calls.mjs';

const FETCH = 'plugin:__CHANNEL__|fetch';
const SET_TITLE = 'plugin:window|set_title';

function warnings(session) {
  return session.console.filter((entry) => entry.type === 'warning');
}

test('a facility command is refused with the access-check text', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
    const result = await invokeFromPage(page, 'plugin:window|set_title', { title: 'x' });
    assert.deepEqual(result, { error: notAllowed('plugin:window|set_title') });
    assert.equal(session.ipcRequests.length, 1, 'one request over the custom protocol');
    assert.equal(session.messages.length, 0, 'no web message');
  }));

test("the opener's three commands are refused before their arguments are read", TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    for (const command of ['open_url', 'open_path', 'reveal_item_in_dir']) {
      const key = `plugin:opener|${command}`;
      assert.deepEqual(await invokeFromPage(page, key, { unexpected: true }), { error: notAllowed(key) });
    }
  }));

test('an application command is not found from the local origin and refused from a remote one', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, 'no_such_command'), { error: 'Command no_such_command not found' });
    await page.goto(`${REMOTE_ORIGIN}/elsewhere`);
    assert.deepEqual(await invokeFromPage(page, 'no_such_command'), { error: notAllowed('no_such_command') });
  }));

test('the channel-fetch command needs a channel id and queued data', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, FETCH, null), { error: 'missing channel id header' });
    assert.deepEqual(await invokeFromPage(page, FETCH, null, { headers: { 'Quorix-Channel-Id': 'abc' } }), {
      error: 'missing channel id header',
    });
    assert.deepEqual(await invokeFromPage(page, FETCH, null, { headers: { 'Quorix-Channel-Id': '4000000000' } }), {
      error: 'data not found',
    });
  }));

test('a call with a wrong invoke key gets no reply, by either transport', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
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
    // The page's own calls, with the run's key, are answered.
    assert.deepEqual(await invokeFromPage(page, 'plugin:window|set_title'), { error: notAllowed('plugin:window|set_title') });
    // One line on standard error for each dropped call; the host writes such lines out in
    // blocks, all of them by the time it has ended.
    await session.close();
    assert.equal(session.host.stderr.match(/invoke key did not match/g)?.length, 2, session.host.stderr);
  }));

test('payloads: bytes and arrays go raw, everything else as JSON with the replacer', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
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

test('the bridge headers override same-named caller headers; other caller headers travel', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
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

test('replies over the custom protocol: JSON parsed, bytes as an array buffer', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 30 }), { ok: { data: 'x'.repeat(19) } });
    const bytes = await invokeFromPage(page, 'test_reply', { size: 5, bytes: true });
    assert.deepEqual(bytes, { ok: { arrayBuffer: [0, 1, 2, 3, 4] } });
  }));

test('a failing custom protocol: one warning, the call resent once by web message, then web messages only', TEST_LIMIT, (t) =>
  withPage(t, { blockCustomProtocol: true }, async (page, session) => {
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

test('web-message replies that may stream reach the success callback through the one-shot channel fetch', TEST_LIMIT, (t) =>
  // "android" sends every call by web message without giving up the custom protocol,
  // so its replies may stream; the channel fetch itself still goes over the custom protocol.
  withPage(t, { os: 'android' }, async (page, session) => {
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

test('large replies to calls that gave up the custom protocol come inline through JSON.parse', TEST_LIMIT, (t) =>
  withPage(t, { blockCustomProtocol: true }, async (page, session) => {
    const large = await invokeFromPage(page, 'test_reply', { size: 20000 });
    assert.deepEqual(large, { ok: { data: 'x'.repeat(19989) } });
    assert.ok(session.host.evaluated.at(-1).includes("JSON.parse('"));
  }));

test('a reply for a callback the page no longer has only warns', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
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

/** The run's invoke key, as the page sent it with one of its calls. */
function sentKey(session) {
  const key =
    session.ipcRequests.map((request) => header(request, 'Quorix-Invoke-Key')).find(Boolean) ??
    session.messages.map((message) => message.__QUORIX_KEY__).find(Boolean);
  assert.match(key ?? '', /^.{20}$/, 'a call carried the key');
  return key;
}

const TRANSPORTS = [
  { name: 'the invoke endpoint', options: {} },
  { name: 'web messages, once the invoke endpoint has failed', options: { blockCustomProtocol: true } },
  { name: 'web messages, with replies fetched over the invoke endpoint', options: { os: 'android' } },
];

for (const transport of TRANSPORTS) {
  test(`page code that hooks what the bridge uses never sees the invoke key: ${transport.name}`, TEST_LIMIT, (t) =>
    withPage(t, transport.options, async (page, session) => {
      await installKeyHooks(page);
      const outcomes = await page.evaluate((limit) => {
        const bridge = window.__QUORIX_BRIDGE__;
        const timedOut = new Promise((settle) => setTimeout(() => settle('never settled'), limit));
        const settle = (promise) => Promise.race([promise.then(() => 'fulfilled', () => 'rejected'), timedOut]);
        const payload = { title: 'x', map: new Map([['a', 1]]), bytes: new Uint8Array([1, 2]) };
        return Promise.all([
          settle(bridge.invoke('plugin:window|set_title', payload, { headers: { 'X-Extra': 'v' } })),
          settle(bridge.invoke('plugin:window|set_title', new Uint8Array([1]))),
          // Large enough to come through a channel fetch where replies may stream.
          settle(bridge.invoke('test_reply', { size: 20000 })),
        ]);
      }, WAIT_LIMIT_MS);
      assert.deepEqual(outcomes, ['rejected', 'rejected', 'fulfilled']);
      const { fired, sawKey } = await keyHookReport(page, sentKey(session));
      assert.deepEqual(sawKey, [], 'hooks that saw the key');
      for (const hook of ['JSON.stringify', 'Object.prototype.toJSON', 'Object.prototype.__QUORIX_SERIALIZE__']) {
        assert.ok(fired.includes(hook), `the ${hook} hook ran: ${fired}`);
      }
    }));
}

// Each expression is one call from page code; `transports` lists where it cannot be encoded.
const UNENCODABLE = [
  { name: 'a BigInt payload', call: `invoke('${SET_TITLE}', { n: 1n })`, transports: ['endpoint', 'message'] },
  {
    name: 'a cyclic payload',
    call: `invoke('${SET_TITLE}', (() => { const o = {}; o.self = o; return o; })())`,
    transports: ['endpoint', 'message'],
  },
  { name: 'a header name Headers refuses', call: `invoke('${SET_TITLE}', {}, { headers: { 'bad name': 'x' } })`, transports: ['endpoint'] },
  { name: 'a BigInt in the options', call: `invoke('${SET_TITLE}', {}, { note: 1n })`, transports: ['message'] },
];

/** Runs `call` on the bridge in the page: its outcome and how much the callback table grew. */
function callFromPage(page, call) {
  return page.evaluate(
    ([expression, limit]) => {
      const bridge = window.__QUORIX_BRIDGE__;
      const before = bridge.callbacks.size;
      const settled = (0, eval)(`window.__QUORIX_BRIDGE__.${expression}`).then(
        () => 'fulfilled',
        (error) => (error instanceof TypeError ? 'TypeError' : `rejected with ${error}`),
      );
      const timedOut = new Promise((settle) => setTimeout(() => settle('never settled'), limit));
      return Promise.race([settled, timedOut]).then((outcome) => ({ outcome, grew: bridge.callbacks.size - before }));
    },
    [call, WAIT_LIMIT_MS],
  );
}

for (const [transport, options] of [
  ['endpoint', {}],
  ['message', { blockCustomProtocol: true }],
]) {
  test(`a call that cannot be encoded for the ${transport === 'endpoint' ? 'invoke endpoint' : 'web message'} fails alone, leaving no callback`, TEST_LIMIT, (t) =>
    withPage(t, options, async (page, session) => {
      // The first call finds out whether the invoke endpoint works.
      assert.deepEqual(await invokeFromPage(page, SET_TITLE), { error: notAllowed(SET_TITLE) });
      for (const c of UNENCODABLE.filter((entry) => entry.transports.includes(transport))) {
        const sent = session.ipcRequests.length + session.messages.length;
        assert.deepEqual(await callFromPage(page, c.call), { outcome: 'TypeError', grew: 0 }, c.name);
        assert.equal(session.ipcRequests.length + session.messages.length, sent, `${c.name}: nothing sent`);
      }
      // The document's next call goes out as usual.
      assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 20 }), { ok: { data: 'x'.repeat(9) } });
    }));
}

test('a call whose resend by web message cannot be encoded fails, leaving no callback', TEST_LIMIT, (t) =>
  withPage(t, { blockCustomProtocol: true }, async (page, session) => {
    // The options travel only in a web message: the invoke-endpoint request goes out and fails.
    assert.deepEqual(await callFromPage(page, `invoke('${SET_TITLE}', {}, { note: 1n })`), { outcome: 'TypeError', grew: 0 });
    assert.equal(session.ipcRequests.length, 1);
    assert.equal(session.messages.length, 0);
  }));

test('calls in flight when the invoke endpoint fails are each resent once by web message', TEST_LIMIT, (t) =>
  withPage(t, { blockCustomProtocol: true }, async (page, session) => {
    const found = await page.evaluate(async () => {
      const bridge = window.__QUORIX_BRIDGE__;
      const sizes = [21, 22, 23, 24, 25];
      const lengths = await Promise.all(sizes.map((size) => bridge.invoke('test_reply', { size }).then((reply) => reply.data.length)));
      return { lengths, callbacks: bridge.callbacks.size };
    });
    assert.deepEqual(found, { lengths: [10, 11, 12, 13, 14], callbacks: 0 });
    assert.equal(session.ipcRequests.length, 5, 'all five went to the invoke endpoint first');
    assert.deepEqual(
      session.messages.map((message) => [message.payload.size, message.options.customProtocolIpcBlocked]).sort(),
      [[21, true], [22, true], [23, true], [24, true], [25, true]],
    );
  }));

test('a request the invoke endpoint refuses rejects the call with the refusal text', TEST_LIMIT, async (t) => {
  let alter = (record) => record;
  await withPage(t, { alterIpcRequest: (record) => alter(record) }, async (page, session) => {
    const cases = [
      { name: 'a method other than POST', alter: (record) => ({ ...record, method: 'PUT' }), status: 405, text: 'only POST and OPTIONS are allowed' },
      {
        name: 'no callback header',
        alter: (record) => ({ ...record, headers: record.headers.filter(({ name }) => name.toLowerCase() !== 'quorix-callback') }),
        status: 500,
        text: 'missing Quorix-Callback header',
      },
    ];
    for (const c of cases) {
      alter = c.alter;
      assert.deepEqual(await invokeFromPage(page, SET_TITLE), { error: c.text }, c.name);
      const response = session.host.responses.at(-1);
      assert.equal(response.status, c.status, c.name);
      assert.equal(Object.fromEntries(response.headers)['Content-Type'], 'text/plain', c.name);
    }
    assert.equal(await page.evaluate(() => window.__QUORIX_BRIDGE__.callbacks.size), 0);
  });
});

test('binary payloads and replies over web messages travel as arrays of byte numbers', TEST_LIMIT, (t) =>
  withPage(t, { blockCustomProtocol: true }, async (page, session) => {
    const cases = [
      { make: 'new Uint8Array([1, 2, 255])', payload: [1, 2, 255] },
      { make: 'new Uint8Array([7, 8]).buffer', payload: [7, 8] },
      { make: '({ data: new Uint8Array([4, 5]) })', payload: { data: [4, 5] } },
    ];
    for (const c of cases) {
      const from = session.messages.length;
      const result = await page.evaluate(
        (make) => window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', (0, eval)(make)).catch((error) => error),
        c.make,
      );
      assert.equal(result, notAllowed(SET_TITLE), c.make);
      assert.deepEqual(session.messages[from].payload, c.payload, c.make);
    }
    assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 5, bytes: true }), { ok: [0, 1, 2, 3, 4] });
  }));

test('with the HTTPS-scheme setting on, calls go to the invoke endpoint over https', TEST_LIMIT, (t) =>
  withPage(t, { httpsScheme: true }, async (page, session) => {
    assert.deepEqual(await invokeFromPage(page, SET_TITLE), { error: notAllowed(SET_TITLE) });
    assert.deepEqual(
      session.ipcRequests.map((request) => request.url),
      [`https://ipc.localhost/${encodeURIComponent(SET_TITLE)}`],
    );
  }));

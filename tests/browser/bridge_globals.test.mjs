// What a fresh document finds: the bridge global and the host's other globals.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { TEST_LIMIT, waitFor, withPage } from './harness.mjs';
import { invokeFromPage, notAllowed } from './page_calls.mjs';

const SET_TITLE = 'plugin:window|set_title';
const BRIDGE_MEMBERS = [
  'plugins',
  'postMessage',
  'metadata',
  '__QUORIX_PATTERN__',
  'ipc',
  'convertFileSrc',
  'transformCallback',
  'unregisterCallback',
  'runCallback',
  'callbacks',
  'invoke',
];

test('a fresh document has every bridge member, each locked but plugins, and the Windows path data', TEST_LIMIT, (t) =>
  withPage(t, { os: 'windows' }, async (page) => {
    const found = await page.evaluate(() => {
      const bridge = window.__QUORIX_BRIDGE__;
      const descriptors = {};
      for (const name of Object.getOwnPropertyNames(bridge)) {
        const { writable, enumerable, configurable } = Object.getOwnPropertyDescriptor(bridge, name);
        descriptors[name] = { writable, enumerable, configurable };
      }
      return {
        descriptors,
        path: bridge.plugins.path,
        metadata: bridge.metadata,
        pattern: bridge.__QUORIX_PATTERN__,
        patternFrozen: Object.isFrozen(bridge.__QUORIX_PATTERN__),
        ipcFrozen: typeof bridge.ipc === 'function' && Object.isFrozen(bridge.ipc),
        callbacksIsMap: bridge.callbacks instanceof Map,
        hostMarker: window.__QUORIX_HOST__,
        hostMarkerWritable: Object.getOwnPropertyDescriptor(window, '__QUORIX_HOST__').writable,
        ipcGlobal: Object.isFrozen(window.ipc) && Object.keys(window.ipc).join(),
        eventsGlobal: typeof window.__QUORIX_EVENTS__.unregisterListener,
      };
    });
    assert.deepEqual(Object.keys(found.descriptors).sort(), [...BRIDGE_MEMBERS].sort());
    for (const name of BRIDGE_MEMBERS) {
      const locked = { writable: false, enumerable: false, configurable: false };
      const open = { writable: true, enumerable: true, configurable: true };
      assert.deepEqual(found.descriptors[name], name === 'plugins' ? open : locked, name);
    }
    assert.deepEqual(found.path, { sep: '\\', delimiter: ';' });
    assert.deepEqual(found.metadata, { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } });
    assert.deepEqual(found.pattern, { pattern: 'brownfield' });
    assert.equal(found.patternFrozen, true);
    assert.equal(found.ipcFrozen, true);
    assert.equal(found.callbacksIsMap, true);
    assert.equal(found.hostMarker, true);
    assert.equal(found.hostMarkerWritable, false);
    assert.equal(found.ipcGlobal, 'postMessage');
    assert.equal(found.eventsGlobal, 'function');
  }));

test('the host adds no global API object, only its own globals, and none to frames', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    const added = await page.evaluate(async () => {
      const frame = document.createElement('iframe');
      document.body.append(frame);
      await new Promise((settle) => setTimeout(settle, 50));
      const plain = new Set(Object.getOwnPropertyNames(frame.contentWindow));
      return {
        // Window indexes ("0" names the frame itself) are no globals.
        top: Object.getOwnPropertyNames(window).filter((name) => !plain.has(name) && !/^\d+$/.test(name)),
        frameHasBridge: '__QUORIX_BRIDGE__' in frame.contentWindow,
      };
    });
    assert.deepEqual(added.top.sort(), [
      '__QUORIX_BRIDGE__',
      '__QUORIX_EVENTS__',
      '__QUORIX_HOST__',
      '__internal_unstable_listeners_function_id__',
      '__internal_unstable_listeners_object_id__',
    ]);
    assert.equal(added.frameHasBridge, false);
  }));

test('convertFileSrc and the path data follow the OS name and the HTTPS-scheme setting', TEST_LIMIT, async (t) => {
  const cases = [
    { os: 'windows', ipc: 'http://ipc.localhost/a%20b', asset: 'http://asset.localhost/C%3A%5Cx', sep: '\\', delimiter: ';' },
    {
      os: 'windows',
      httpsScheme: true,
      ipc: 'https://ipc.localhost/a%20b',
      asset: 'https://asset.localhost/C%3A%5Cx',
      sep: '\\',
      delimiter: ';',
    },
    { os: 'linux', ipc: 'ipc://localhost/a%20b', asset: 'asset://localhost/C%3A%5Cx', sep: '/', delimiter: ':' },
  ];
  for (const expected of cases) {
    await withPage(t, { os: expected.os, httpsScheme: expected.httpsScheme }, async (page) => {
      const found = await page.evaluate(() => ({
        ipc: window.__QUORIX_BRIDGE__.convertFileSrc('a b', 'ipc'),
        asset: window.__QUORIX_BRIDGE__.convertFileSrc('C:\\x'),
        path: window.__QUORIX_BRIDGE__.plugins.path,
      }));
      assert.deepEqual(found, {
        ipc: expected.ipc,
        asset: expected.asset,
        path: { sep: expected.sep, delimiter: expected.delimiter },
      });
    });
  }
});

for (const freezePrototype of [false, true]) {
  test(`the freeze-prototype setting ${freezePrototype ? 'on freezes' : 'off leaves open'} the object prototype; calls work either way`, TEST_LIMIT, (t) =>
    withPage(t, { freezePrototype }, async (page) => {
      const found = await page.evaluate(() => {
        try {
          Object.prototype.quorixExtra = 42;
        } catch (_) {
          // A frozen prototype refuses the member (in strict code, by throwing).
        }
        const value = {}.quorixExtra;
        delete Object.prototype.quorixExtra;
        return { frozen: Object.isFrozen(Object.prototype), extended: value === 42 };
      });
      assert.deepEqual(found, { frozen: freezePrototype, extended: !freezePrototype });
      assert.deepEqual(await invokeFromPage(page, SET_TITLE, { title: 'x' }), { error: notAllowed(SET_TITLE) });
      assert.deepEqual(await invokeFromPage(page, 'test_reply', { size: 20 }), { ok: { data: 'x'.repeat(9) } });
    }));
}

test('callbacks: random 32-bit ids, one-shot entries, and a warning naming a missing id', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
    const found = await page.evaluate(() => {
      const bridge = window.__QUORIX_BRIDGE__;
      const ids = Array.from({ length: 50 }, () => bridge.transformCallback(() => {}));
      const seen = [];
      const once = bridge.transformCallback((data) => seen.push(data), true);
      const kept = bridge.transformCallback((data) => seen.push(data), false);
      bridge.runCallback(once, 'first');
      bridge.runCallback(once, 'second');
      bridge.runCallback(kept, 'third');
      bridge.runCallback(kept, 'fourth');
      bridge.unregisterCallback(kept);
      bridge.runCallback(kept, 'fifth');
      return {
        idsValid: ids.every((id) => Number.isInteger(id) && id >= 0 && id <= 0xffffffff),
        distinct: new Set(ids).size,
        seen,
        once,
        kept,
        hasOnce: bridge.callbacks.has(once),
      };
    });
    assert.equal(found.idsValid, true);
    assert.ok(found.distinct > 45, 'ids are drawn at random');
    assert.deepEqual(found.seen, ['first', 'third', 'fourth']);
    assert.equal(found.hasOnce, false);
    const warnings = await waitFor(() => {
      const list = session.console.filter((entry) => entry.type === 'warning');
      return list.length >= 2 && list;
    }, 'two warnings');
    assert.ok(warnings.some((entry) => entry.text.includes(String(found.once))), 'names the one-shot id');
    assert.ok(warnings.some((entry) => entry.text.includes(String(found.kept))), 'names the removed id');
  }));

test('events: the delivery function runs the listed listeners and unregisterListener forgets a callback', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page) => {
    const found = await page.evaluate(() => {
      const bridge = window.__QUORIX_BRIDGE__;
      const received = [];
      const handlerA = bridge.transformCallback((data) => received.push(['a', JSON.stringify(data)]));
      const handlerB = bridge.transformCallback((data) => received.push(['b', JSON.stringify(data)]));
      const listeners = window.__internal_unstable_listeners_object_id__;
      listeners['app-event'] = { 1: { target: { kind: 'Any' }, handlerId: handlerA }, 2: { target: { kind: 'Any' }, handlerId: handlerB } };
      window.__internal_unstable_listeners_function_id__({ event: 'app-event', payload: 7 }, [2, 3, 1]);
      window.__internal_unstable_listeners_function_id__({ event: 'other', payload: 8 }, [1]);
      window.__QUORIX_EVENTS__.unregisterListener('app-event', 1);
      return {
        received,
        aRegistered: bridge.callbacks.has(handlerA),
        bRegistered: bridge.callbacks.has(handlerB),
        recordKept: listeners['app-event'][1].handlerId === handlerA,
      };
    });
    assert.deepEqual(found.received, [
      ['b', JSON.stringify({ event: 'app-event', payload: 7, id: 2 })],
      ['a', JSON.stringify({ event: 'app-event', payload: 7, id: 1 })],
    ]);
    assert.equal(found.aRegistered, false);
    assert.equal(found.bRegistered, true);
    assert.equal(found.recordKept, true);
  }));

test('calls made before the router exists wait for it, checked every 50 ms, and go out in order; one that fails to send fails alone', TEST_LIMIT, (t) =>
  withPage(t, {}, async (page, session) => {
    // The core script exactly as the host completed it, cut from the bridge bundle and run
    // in a frame of its own, where no router exists yet.
    const bundle = session.ready.init_scripts[3].source;
    const core = bundle.slice(bundle.indexOf('// Core script:'), bundle.indexOf('// Event-initialization script:'));
    assert.match(core, /define\('invoke', invoke\);\s*\}\)\(\);\s*$/);
    const found = await page.evaluate(async (coreSource) => {
      const frame = document.createElement('iframe');
      document.body.append(frame);
      const realm = frame.contentWindow;
      realm.__QUORIX_BRIDGE__ = { plugins: {} };
      realm.eval(coreSource);
      const bridge = realm.__QUORIX_BRIDGE__;
      const sent = [];
      const outcomes = [];
      const call = (cmd, payload) =>
        bridge.invoke(cmd, payload).catch((error) => outcomes.push(`${cmd}: ${error.message}`));
      call('first', { n: 1 });
      call('unsendable', { n: 2 });
      call('second', { n: 3 });
      await new Promise((settle) => setTimeout(settle, 200));
      const beforeRouter = sent.length;
      Object.defineProperty(bridge, 'ipc', {
        value: (message) => {
          if (message.cmd === 'unsendable') throw new Error('cannot send');
          sent.push(message.cmd);
        },
      });
      // The check sends every waiting call in one go.
      while (sent.length === 0) await new Promise((settle) => setTimeout(settle, 10));
      call('third');
      call('unsendable');
      await new Promise((settle) => setTimeout(settle, 0));
      // Three calls wait for replies that never come: two callbacks each.
      return { beforeRouter, sent, outcomes, callbacks: bridge.callbacks.size };
    }, core);
    assert.deepEqual(found, {
      beforeRouter: 0,
      sent: ['first', 'second', 'third'],
      outcomes: ['unsendable: cannot send', 'unsendable: cannot send'],
      callbacks: 6,
    });
  }));

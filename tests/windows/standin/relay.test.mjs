// The relay's own failures reach the test: a line from the runtime it cannot read, an
// answer to a request that is not open, and an answer the engine refuses. The runtime's
// side of the connection is played here, and the engine's interception by a stand-in
// for the DevTools session that paused the request, so no client and no engine are needed.
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import { Relay } from './relay.mjs';

/** A relay with the runtime's end of its connection: `write` sends lines, `next` reads one. */
async function connectedRelay() {
  const relay = new Relay({ prefix: '/nonexistent' });
  const socket = connect(await relay.listen(), '127.0.0.1');
  const lines = createInterface({ input: socket, crlfDelay: Infinity })[Symbol.asyncIterator]();
  await relay.connected;
  const next = async () => JSON.parse((await lines.next()).value);
  assert.equal((await next()).type, 'injections', 'the relay speaks first');
  return {
    relay,
    next,
    write: (line) => socket.write(`${line}\n`),
    /** Ends the connection as a client that ends does, and waits until the relay has finished. */
    async end() {
      socket.end();
      await relay.ended;
    },
  };
}

test('a line from the runtime that is not JSON is a relay error, and the lines after it are read', async () => {
  const { relay, write, end } = await connectedRelay();
  write('{"type":"fault","text":"before"');
  write(JSON.stringify({ type: 'fault', text: 'after' }));
  await end();
  assert.equal(relay.errors.length, 1, JSON.stringify(relay.errors));
  assert.match(relay.errors[0], /^a line from the runtime that is not JSON .*: \{"type":"fault","text":"before"$/);
  assert.deepEqual(relay.faults, ['after']);
});

test('an answer to a request the relay never handed over is a relay error', async () => {
  const { relay, write, end } = await connectedRelay();
  write(JSON.stringify({ type: 'continue', id: 7 }));
  await end();
  assert.equal(relay.errors.length, 1, JSON.stringify(relay.errors));
  assert.match(relay.errors[0], /an answer to a request that is not open: \{"type":"continue","id":7\}/);
});

const ANSWER_FAILURES = [
  { engine: 'refuses the answer', failure: 'Protocol error (Fetch.fulfillRequest): Invalid header name', reported: true },
  { engine: 'no longer holds the request', failure: 'Protocol error (Fetch.fulfillRequest): Invalid InterceptionId.',
    reported: false },
];

for (const { engine, failure, reported } of ANSWER_FAILURES) {
  test(`the engine ${engine}: ${reported ? 'a relay error' : 'nothing to report'}`, async () => {
    const { relay, next, write, end } = await connectedRelay();
    const sent = [];
    relay.context = {};
    const session = {
      async send(method) {
        sent.push(method);
        throw new Error(failure);
      },
    };
    const paused = { requestId: 'r1', request: { method: 'GET', url: 'http://ipc.localhost/x', headers: {} } };
    const intercepted = relay.intercept(paused, session);
    const request = await next();
    assert.equal(request.type, 'request');
    write(JSON.stringify({ type: 'response', id: request.id, status: 200, reason: 'OK', headers: 'A: b', body: '' }));
    await intercepted;
    relay.context = null;
    await end();
    assert.deepEqual(sent, ['Fetch.fulfillRequest']);
    assert.deepEqual(relay.errors, reported ? [`cannot answer GET http://ipc.localhost/x: ${failure}`] : []);
  });
}

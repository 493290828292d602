// Runs the page bridge in headless Chromium against the real host (quorix_bridge_host).
//
// The runner stands in for the web view's platform half: it installs the host's `ipc`
// shim and initialization scripts in every document (main-frame-only ones in the top
// document only), hands requests for the invoke endpoint and posted web messages to the
// host, and evaluates the scripts the host asks to evaluate. The test pages come from two
// https origins that the runner serves itself: the application's own and a remote one.
//
// Time limits are generous, for a machine whose cores are all busy: every test has its
// own (TEST_LIMIT), every wait one well inside it, and whatever a test started ends with
// the test (lifetime.mjs).
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { CHROMIUM, CHROMIUM_ARGS, chromium } from './chromium.mjs';
import { trackProcess, trackSession } from './lifetime.mjs';

export const FRONTEND_ORIGIN = 'https://erp.quorix.test';
export const REMOTE_ORIGIN = 'https://remote.example.test';
export const IPC_HOST = 'ipc.localhost';
/** The time limit of each test. */
export const TEST_LIMIT = { timeout: 240000 };
/** The default limit of one wait inside a test: a click, a navigation, a call. */
export const WAIT_LIMIT_MS = 60000;

const here = dirname(fileURLToPath(import.meta.url));
const HOST_PROGRAM = process.env.QUORIX_BRIDGE_HOST ?? resolve(here, '../../build/dev/tests/quorix_bridge_host');
const POST_BINDING = '__quorixTestPost';
// What the `ipc` shim posts through: a DevTools binding, a native function as the
// engine's own would be (a Playwright binding has a page half made of script that page
// code can hook), given the posting document's address in front of the message, read by
// a getter taken before page code runs.
const POST_EXPRESSION =
  `((post, href) => (message) => post(href() + '\\n' + message))(window.${POST_BINDING}, ` +
  "Function.prototype.call.bind(Object.getOwnPropertyDescriptor(location, 'href').get, location))";

const DEFAULT_PAGE = '<!doctype html><meta charset="utf-8"><title>page</title><body></body>';

/** The host program, spoken to in JSON lines. */
class Host {
  constructor(osName, flags) {
    this.process = spawn(HOST_PROGRAM, [`${FRONTEND_ORIGIN}/`, osName, POST_EXPRESSION, ...flags], {
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.untrack = trackProcess(this.process);
    // Writing to a host that has ended is no reason to crash the runner.
    this.process.stdin.on('error', () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.responses = [];
    this.evaluated = [];
    this.stderr = '';
    this.onEvaluate = () => {};
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    // "close" comes after "exit" and after the last of standard error has been read.
    this.exited = new Promise((resolveExit) => this.process.on('close', (code, signal) => resolveExit(code ?? signal)));
    this.ready = new Promise((resolveReady, rejectReady) => {
      this.process.on('error', rejectReady);
      this.exited.then((code) => rejectReady(new Error(`the host ended with ${code}: ${this.stderr}`)));
      createInterface({ input: this.process.stdout }).on('line', (line) => {
        const output = JSON.parse(line);
        if (output.type === 'ready') {
          resolveReady(output);
        } else if (output.type === 'response') {
          this.responses.push(output);
          this.pending.get(output.id)?.(output);
          this.pending.delete(output.id);
        } else if (output.type === 'evaluate') {
          this.evaluated.push(output.script);
          this.onEvaluate(output.script);
        }
      });
    });
  }

  send(input) {
    this.process.stdin.write(`${JSON.stringify(input)}\n`);
  }

  /** Resolves with the host's response; never, for a call the host drops. */
  request({ method, url, headers, body }) {
    const id = this.nextId++;
    const answered = new Promise((resolveAnswer) => this.pending.set(id, resolveAnswer));
    this.send({ type: 'request', id, method, url, headers, body: Array.from(body ?? []) });
    return answered;
  }

  /** Ends standard input, which closes the host's window and ends it; kills it if it lingers. */
  async close() {
    this.process.stdin.end();
    const timer = setTimeout(() => this.process.kill('SIGKILL'), 15000);
    const code = await this.exited;
    clearTimeout(timer);
    this.untrack();
    return code;
  }
}

/** Runs `source` in the top document only, as a script of its own. */
function mainFrameOnly(source) {
  return `if (window === window.top) (0, eval)(${JSON.stringify(source)});`;
}

/**
 * Opens a fresh browser and host.
 * @param {object} options
 * @param {string} [options.os] the OS name the host completes its scripts with
 * @param {boolean} [options.blockCustomProtocol] makes every invoke-endpoint request fail
 * @param {boolean} [options.freezePrototype] turns the freeze-prototype setting on
 * @param {boolean} [options.httpsScheme] turns the window's HTTPS-scheme setting on
 * @param {(record: object) => object} [options.alterIpcRequest] what the host is handed
 *   instead of an invoke-endpoint request (its record is kept as the page sent it)
 * @param {Record<string, string>} [options.pages] HTML by path, for both origins
 */
export async function openSession({
  os = 'windows',
  blockCustomProtocol = false,
  freezePrototype = false,
  httpsScheme = false,
  alterIpcRequest = (record) => record,
  pages = {},
} = {}) {
  const flags = [...(freezePrototype ? ['--freeze-prototype'] : []), ...(httpsScheme ? ['--https-scheme'] : [])];
  const host = new Host(os, flags);
  const userDataDir = await mkdtemp(join(tmpdir(), 'quorix-chromium-'));
  let context = null;
  let closing = null;
  const close = async () => {
    await Promise.race([context?.close(), sleep(30000)]).catch(() => {});
    await rm(userDataDir, { recursive: true, force: true });
    return host.close();
  };
  const untrack = trackSession(() => (closing ??= close()));
  try {
    const ready = await host.ready;
    context = await chromium.launchPersistentContext(userDataDir, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_ARGS,
      handleSIGINT: false,
      handleSIGTERM: false,
      handleSIGHUP: false,
    });
    context.setDefaultTimeout(WAIT_LIMIT_MS);
    const session = {
      host,
      context,
      page: context.pages()[0] ?? (await context.newPage()),
      ready,
      console: [],
      messages: [],
      ipcRequests: [],
      evaluateErrors: [],
      /** Closes the browser and the host (once); fails when the host did not end cleanly. */
      async close() {
        untrack();
        const code = await (closing ??= close());
        if (code !== 0) throw new Error(`the host ended with status ${code}: ${host.stderr}`);
      },
    };
    await connectSession(session, { blockCustomProtocol, alterIpcRequest, pages });
    return session;
  } catch (failure) {
    untrack();
    await (closing ??= close());
    throw failure;
  }
}

/** Installs the host's scripts and routes the invoke endpoint, web messages and pages to it. */
async function connectSession(session, { blockCustomProtocol, alterIpcRequest, pages }) {
  const { host, context, page, ready } = session;
  page.on('console', (message) => session.console.push({ type: message.type(), text: message.text() }));

  const devtools = await context.newCDPSession(page);
  devtools.on('Runtime.bindingCalled', ({ name, payload }) => {
    if (name !== POST_BINDING) return;
    const newline = payload.indexOf('\n');
    const message = payload.slice(newline + 1);
    session.messages.push(JSON.parse(message));
    host.send({ type: 'message', message, url: payload.slice(0, newline) });
  });
  // Without the runtime domain on, the binding reaches no document loaded later.
  await devtools.send('Runtime.enable');
  await devtools.send('Runtime.addBinding', { name: POST_BINDING });
  await context.addInitScript(ready.ipc_shim);
  for (const script of ready.init_scripts) {
    await context.addInitScript(script.main_frame_only ? mainFrameOnly(script.source) : script.source);
  }

  await context.route(
    (url) => url.hostname === IPC_HOST,
    async (route) => {
      const request = route.request();
      const record = {
        method: request.method(),
        url: request.url(),
        headers: await request.headersArray(),
        body: request.postDataBuffer() ?? Buffer.alloc(0),
        answered: false,
      };
      session.ipcRequests.push(record);
      if (blockCustomProtocol) {
        await route.abort('blockedbyclient');
        return;
      }
      const forwarded = alterIpcRequest(record);
      const response = await host.request({
        ...forwarded,
        headers: forwarded.headers.map(({ name, value }) => [name, value]),
      });
      record.answered = true;
      await route
        .fulfill({
          status: response.status,
          headers: Object.fromEntries(response.headers),
          body: Buffer.from(response.body),
        })
        .catch(() => {});
    },
  );
  for (const origin of [FRONTEND_ORIGIN, REMOTE_ORIGIN]) {
    await context.route(`${origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname;
      route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: pages[path] ?? DEFAULT_PAGE });
    });
  }

  let evaluations = Promise.resolve();
  host.onEvaluate = (script) => {
    evaluations = evaluations
      .then(() => page.evaluate((text) => void (0, eval)(text), script))
      .catch((error) => session.evaluateErrors.push(String(error)));
  };
}

/**
 * Runs `body(page, session)` on a fresh session (`options` as for openSession) showing
 * the front end's `path`. The session is closed however the test ends: when the test
 * runs out of time it is closed at once, while the body may still be running.
 */
export async function withPage(t, options, body, path = '/') {
  const session = await openSession(options);
  const closeNow = () => session.close().catch(() => {});
  t.signal.addEventListener('abort', closeNow, { once: true });
  try {
    await session.page.goto(`${FRONTEND_ORIGIN}${path}`);
    await body(session.page, session);
  } finally {
    t.signal.removeEventListener('abort', closeNow);
    await session.close();
  }
}

/** Waits until `condition()` holds, polling; fails after `timeoutMs`. */
export async function waitFor(condition, what, timeoutMs = WAIT_LIMIT_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolveLater) => setTimeout(resolveLater, 25));
  }
}

export function sleep(ms) {
  return new Promise((resolveLater) => setTimeout(resolveLater, ms));
}

/** The value of a request header, whatever its letter case. */
export function header(record, name) {
  return record.headers.find((entry) => entry.name.toLowerCase() === name.toLowerCase())?.value;
}

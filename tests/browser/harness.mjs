// Runs the page bridge in headless Chromium against the real host (quorix_bridge_host).
//
// The runner stands in for the web view's platform half: it installs the host's `ipc`
// shim and initialization scripts in every document (main-frame-only ones in the top
// document only), hands requests for the invoke endpoint and posted web messages to the
// host, and evaluates the scripts the host asks to evaluate. The test pages come from two
// https origins that the runner serves itself: the application's own and a remote one.
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const FRONTEND_ORIGIN = 'https://erp.quorix.test';
export const REMOTE_ORIGIN = 'https://remote.example.test';
export const IPC_ORIGIN = 'http://ipc.localhost';

const here = dirname(fileURLToPath(import.meta.url));
const HOST_PROGRAM = process.env.QUORIX_BRIDGE_HOST ?? resolve(here, '../../build/dev/tests/quorix_bridge_host');
const CHROMIUM = process.env.QUORIX_CHROMIUM ?? '/usr/bin/chromium';
const POST_BINDING = '__quorixTestPost';
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const DEFAULT_PAGE = '<!doctype html><meta charset="utf-8"><title>page</title><body></body>';

/** The host program, spoken to in JSON lines. */
class Host {
  constructor(osName) {
    this.process = spawn(HOST_PROGRAM, [`${FRONTEND_ORIGIN}/`, osName, `window.${POST_BINDING}`], {
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.nextId = 1;
    this.pending = new Map();
    this.responses = [];
    this.evaluated = [];
    this.stderr = '';
    this.onEvaluate = () => {};
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.exited = new Promise((resolveExit) => this.process.on('exit', (code) => resolveExit(code)));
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

  async close() {
    this.process.stdin.end();
    const timer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
    const code = await this.exited;
    clearTimeout(timer);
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
 * @param {Record<string, string>} [options.pages] HTML by path, for both origins
 */
export async function openSession({ os = 'windows', blockCustomProtocol = false, pages = {} } = {}) {
  const host = new Host(os);
  const ready = await host.ready;
  const userDataDir = await mkdtemp(join(tmpdir(), 'quorix-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
  });
  const session = {
    host,
    context,
    page: context.pages()[0] ?? (await context.newPage()),
    ready,
    console: [],
    messages: [],
    ipcRequests: [],
    evaluateErrors: [],
    /** Closes the browser and the host; fails when the host did not end cleanly. */
    async close() {
      await context.close().catch(() => {});
      await rm(userDataDir, { recursive: true, force: true });
      const code = await host.close();
      if (code !== 0) throw new Error(`the host ended with status ${code}: ${host.stderr}`);
    },
  };
  session.page.on('console', (message) => session.console.push({ type: message.type(), text: message.text() }));

  await context.exposeBinding(POST_BINDING, ({ frame }, message) => {
    session.messages.push(JSON.parse(message));
    host.send({ type: 'message', message, url: frame.url() });
  });
  await context.addInitScript(ready.ipc_shim);
  for (const script of ready.init_scripts) {
    await context.addInitScript(script.main_frame_only ? mainFrameOnly(script.source) : script.source);
  }

  await context.route(`${IPC_ORIGIN}/**`, async (route) => {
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
    const response = await host.request({
      ...record,
      headers: record.headers.map(({ name, value }) => [name, value]),
    });
    record.answered = true;
    await route
      .fulfill({
        status: response.status,
        headers: Object.fromEntries(response.headers),
        body: Buffer.from(response.body),
      })
      .catch(() => {});
  });
  for (const origin of [FRONTEND_ORIGIN, REMOTE_ORIGIN]) {
    await context.route(`${origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname;
      route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: pages[path] ?? DEFAULT_PAGE });
    });
  }

  let evaluations = Promise.resolve();
  host.onEvaluate = (script) => {
    evaluations = evaluations
      .then(() => session.page.evaluate((text) => void (0, eval)(text), script))
      .catch((error) => session.evaluateErrors.push(String(error)));
  };
  return session;
}

/** Waits until `condition()` holds, polling; fails after `timeoutMs`. */
export async function waitFor(condition, what, timeoutMs = 10000) {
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

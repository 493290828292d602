// The front end the test client loads: tests/e2e/pages served on loopback at the
// application origin compiled into the test client and at a second, remote origin, with
// the reports the pages post to /report collected for the test (as tests/e2e/harness.py
// does for the Linux client).
import { randomBytes } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGES = resolve(dirname(fileURLToPath(import.meta.url)), '../../e2e/pages');
export const APP_PORT = 4021; // the application origin compiled into the test client
export const REMOTE_PORT = 4022; // another origin: same host, the next port
export const APP_ORIGIN = `http://127.0.0.1:${APP_PORT}`;
export const REMOTE_ORIGIN = `http://127.0.0.1:${REMOTE_PORT}`;
// Lets a page reach only its own origin: the invoke endpoint is blocked, so the bridge
// falls back to web messages (as in tests/e2e/harness.py).
export const FALLBACK_POLICY = "default-src 'self' 'unsafe-inline'";
const TYPES = { '.html': 'text/html', '.js': 'text/javascript' };
/** The cookie that gives each page the token of the start it belongs to. */
const START_COOKIE = 'quorix_test_start';

/**
 * A loopback server of the test pages: a path of `routes` serves its file with its extra
 * headers and its status (200 unless it names one), any other path the page of that name,
 * and POST /report hands a probe's outcome to `reports`. Every response gives the page
 * the token of the start that runs (`reports.begin()`), as an HttpOnly session cookie
 * that its reports carry back.
 */
export class PageServer {
  constructor(port, reports) {
    this.port = port;
    /** path -> {page, headers, status} */
    this.routes = new Map();
    /** [path, Cookie header] of every GET */
    this.requests = [];
    this.server = createServer((request, response) => this.answer(request, response, reports));
  }

  listen() {
    return new Promise((resolveListening, rejectListening) => {
      this.server.once('error', rejectListening);
      this.server.listen(this.port, '127.0.0.1', resolveListening);
    });
  }

  close() {
    this.server.closeAllConnections();
    return new Promise((resolveClosed) => this.server.close(resolveClosed));
  }

  async answer(request, response, reports) {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    if (request.method === 'POST' && path === '/report') {
      const chunks = [];
      for await (const chunk of request) chunks.push(chunk);
      const { name, value } = JSON.parse(Buffer.concat(chunks).toString());
      reports.put(startToken(request.headers.cookie), name, value);
      response.writeHead(204).end();
      return;
    }
    this.requests.push([path, request.headers.cookie ?? null]);
    const route = this.routes.get(path) ?? { page: basename(path), headers: {} };
    const start = { 'Set-Cookie': `${START_COOKIE}=${reports.token}; Path=/; HttpOnly; SameSite=Lax` };
    try {
      const body = await readFile(join(PAGES, basename(route.page)));
      const type = TYPES[extname(route.page)] ?? 'text/plain';
      response.writeHead(route.status ?? 200,
        { 'Content-Type': `${type}; charset=utf-8`, 'Cache-Control': 'no-store', ...start, ...route.headers });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain', ...start }).end('not found');
    }
  }
}

/** The start token of a request's Cookie header, or null. */
function startToken(cookieHeader) {
  for (const cookie of (cookieHeader ?? '').split(';')) {
    const [name, value] = cookie.trim().split('=');
    if (name === START_COOKIE) return value;
  }
  return null;
}

/**
 * The probes' outcomes as they arrive, read by name: only those of the start that runs.
 * A report that one start's page sends late carries that start's token and is dropped,
 * so it can never answer a later start's collect.
 */
export class Reports {
  constructor() {
    this.values = new Map();
    this.wake = () => {};
    this.begin();
  }

  /** Begins a new start: forgets every report, and takes only those with a new token from now on. */
  begin() {
    this.token = randomBytes(16).toString('hex');
    this.values.clear();
  }

  put(token, name, value) {
    if (token !== this.token) return;
    this.values.set(name, value);
    this.wake();
  }

  /**
   * Takes the reports named `names`, waiting for them; fails on an "error" report, on a
   * time-out, or when `client` (startWine) ends first.
   */
  async collect(names, client, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    let exit = null;
    client.ended.then((status) => {
      exit = status;
      this.wake();
    });
    for (;;) {
      if (exit !== null) throw new Error(`the client ended with status ${exit} before reporting ${names}`);
      if (this.values.has('error')) throw new Error(`the page failed: ${this.values.get('error')}`);
      if (names.every((name) => this.values.has(name))) {
        const found = Object.fromEntries(names.map((name) => [name, this.values.get(name)]));
        for (const name of names) this.values.delete(name);
        return found;
      }
      const left = deadline - Date.now();
      if (left <= 0) {
        throw new Error(`no report among ${names} within ${timeoutMs} ms (have ${[...this.values.keys()]})`);
      }
      await new Promise((wake) => {
        const timer = setTimeout(wake, left);
        this.wake = () => {
          clearTimeout(timer);
          wake();
        };
      });
    }
  }
}

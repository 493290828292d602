// The relay: the half of the stand-in WebView2 runtime that drives a real engine. The
// stand-in's EmbeddedBrowserWebView.dll, loaded by the client under Wine, connects here
// over loopback and speaks the line protocol of PROTOCOL.md; the relay carries its calls
// out in Chromium (playwright-core, Debian's chromium) and hands the page's intercepted
// requests and posted messages back to it as events. It records every call for the test.
// Requests are intercepted through the engine's own DevTools interception, not through
// Playwright's routes, which would answer CORS preflights themselves and add CORS
// headers to the client's responses: the page sees exactly what the client answers.
import { mkdir } from 'node:fs/promises';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { CHROMIUM, CHROMIUM_ARGS, chromium } from '../../browser/chromium.mjs';
import { ALL_SOURCE_KINDS, Coverage, RequestSources } from './request_sources.mjs';

/** The engine's binding that window.chrome.webview.postMessage posts through. */
export const POST_BINDING = '__quorixStandInPost';
const E_FAIL = '0x80004005';
/** How long the engine may take to start or to close. */
const ENGINE_TIMEOUT = 60000;

/**
 * What WebView2 gives every frame before any other script: window.chrome.webview with
 * postMessage, which hands the posted value to the relay as JSON. It goes through the
 * engine's own binding (Runtime.addBinding), taken here and removed from the page before
 * any page script runs, and is serialized by the JSON.stringify taken here: as with the
 * runtime's native postMessage, page code sees nothing of what is sent (a value's own
 * toJSON and getters run, as the runtime's serialization runs them). The binding's one
 * string is a header line, "t" or "f" for the top document or a frame, "s" or "v" for a
 * string or another value, and the document's URL; then the JSON. A frame in another
 * process than the top document has no binding: its messages, which would go to that
 * frame's own event, reach no one.
 */
const WEBVIEW_GLOBAL = `(() => {
  const post = window.${POST_BINDING};
  delete window.${POST_BINDING};
  const stringify = JSON.stringify;
  const place = window === window.top ? 't' : 'f';
  const location = window.location;
  const webview = Object.freeze({
    postMessage(value) {
      const json = stringify(value) ?? 'null';
      if (post) post(place + (typeof value === 'string' ? 's' : 'v') + location.href + '\\n' + json);
    },
  });
  window.chrome = window.chrome || {};
  Object.defineProperty(window.chrome, 'webview', { value: webview, enumerable: true });
})();`;

const OPERATION_CANCELED = 14;
/**
 * COREWEBVIEW2_WEB_ERROR_STATUS for the engine's network error names, as the runtime
 * reports a failed navigation; anything else is UNEXPECTED_ERROR.
 */
const WEB_ERROR_STATUS = {
  'net::ERR_CERT_COMMON_NAME_INVALID': 1,
  'net::ERR_CERT_DATE_INVALID': 2,
  'net::ERR_CERT_REVOKED': 4,
  'net::ERR_CERT_AUTHORITY_INVALID': 5,
  'net::ERR_CERT_INVALID': 5,
  'net::ERR_ADDRESS_UNREACHABLE': 6,
  'net::ERR_TIMED_OUT': 7,
  'net::ERR_CONNECTION_TIMED_OUT': 7,
  'net::ERR_EMPTY_RESPONSE': 8,
  'net::ERR_INVALID_HTTP_RESPONSE': 8,
  'net::ERR_CONNECTION_ABORTED': 9,
  'net::ERR_CONNECTION_RESET': 10,
  'net::ERR_CONNECTION_CLOSED': 10,
  'net::ERR_INTERNET_DISCONNECTED': 11,
  'net::ERR_CONNECTION_REFUSED': 12,
  'net::ERR_CONNECTION_FAILED': 12,
  'net::ERR_NAME_NOT_RESOLVED': 13,
  'net::ERR_NAME_RESOLUTION_FAILED': 13,
  'net::ERR_ABORTED': OPERATION_CANCELED,
};
const UNEXPECTED_ERROR = 16;
/** COREWEBVIEW2_PROCESS_FAILED_KIND of the failures the relay makes (failProcess). */
export const PROCESS_FAILED = { browserProcessExited: 0, renderProcessExited: 1, renderProcessUnresponsive: 2 };
/** Where the engine's own error page stands. */
const ERROR_PAGE = 'chrome-error:';

/** A folder of the Wine prefix, from its Windows path ("C:\\users\\..."), for the engine. */
export function unixPath(prefix, windowsPath) {
  const match = /^c:\\(.*)$/i.exec(windowsPath);
  if (!match) throw new Error(`not a path on drive C: ${windowsPath}`);
  return join(prefix, 'drive_c', ...match[1].split('\\').filter(Boolean));
}

/** A response's header block ("Name: value" lines joined by CR LF) as the engine takes headers. */
export function parseHeaderBlock(block) {
  const headers = [];
  for (const line of block.split('\r\n')) {
    const colon = line.indexOf(':');
    if (colon > 0) headers.push({ name: line.slice(0, colon).trim(), value: line.slice(colon + 1).trim() });
  }
  return headers;
}

/**
 * One run of the client: the loopback server the stand-in connects to (once), the
 * Chromium it drives, and what the test reads afterwards.
 */
export class Relay {
  /**
   * @param {object} options
   * @param {string} options.prefix the Wine prefix (its drive C holds the user-data folder)
   * @param {object[]} [options.injections] failures for the stand-in (PROTOCOL.md)
   */
  constructor({ prefix, injections = [] }) {
    this.prefix = prefix;
    this.injections = injections;
    /** Every call the client made on the runtime, in order: {method, args, injected, refused}. */
    this.calls = [];
    /** Faults the stand-in found in the client's use of the runtime. */
    this.faults = [];
    /** Failures of the relay itself (the engine refused something). */
    this.errors = [];
    /** Every intercepted request: {id, method, url, headers, body, answer}. */
    this.requests = [];
    /** Posted messages: {source, json, mainFrame}. */
    this.messages = [];
    /** The page's console: {type, text}. */
    this.console = [];
    /** Pages the engine opened besides the web view's own. */
    this.otherPages = [];
    this.context = null;
    this.page = null;
    this.socket = null;
    this.nextRequest = 1;
    this.pendingRequests = new Map();
    /** A failed top navigation, reported once the engine's error page stands. */
    this.failureAwaitingErrorPage = null;
    /** The engine's error page stands for a failure not reported yet. */
    this.errorPageShown = false;
    /** The engine's interception for the filters the client added (request_sources.mjs). */
    this.sources = null;
    this.queue = Promise.resolve();
    this.connected = new Promise((resolveConnected) => {
      this.server = createServer((socket) => {
        this.server.close();
        this.socket = socket;
        this.ended = this.serve(socket);
        resolveConnected();
      });
    });
  }

  /** Starts listening on a free loopback port and returns it. */
  async listen() {
    await new Promise((resolveListening) => this.server.listen(0, '127.0.0.1', resolveListening));
    return this.server.address().port;
  }

  /** The calls made to `method`. */
  callsTo(method) {
    return this.calls.filter((call) => call.method === method);
  }

  /** Asks the client's window to close, as its close button does. */
  closeWindow() {
    this.send({ type: 'closeWindow' });
  }

  /**
   * Makes one of the runtime's processes fail as the test asks, and raises ProcessFailed
   * with its `kind` (COREWEBVIEW2_PROCESS_FAILED_KIND): 0, the browser process exited
   * (the engine is closed, and the web view with it); 1, the main frame's render process
   * exited (the page's renderer crashes); 2, the render process is unresponsive (reported
   * only: a renderer hung for real would hold up the engine's own navigations as well).
   */
  async failProcess(kind) {
    if (kind === PROCESS_FAILED.browserProcessExited) {
      const engine = this.persistentContext;
      this.persistentContext = null;
      await engine.close();
    } else if (kind === PROCESS_FAILED.renderProcessExited) {
      // The crashed renderer never answers the command itself.
      const crashed = new Promise((settle) => this.page.once('crash', settle));
      this.cdp.send('Page.crash').catch(() => {});
      await crashed;
      await this.renewPage();
    }
    this.send({ type: 'processFailed', kind });
  }

  /**
   * The runtime starts a new renderer for a crashed page by itself; a crashed page of the
   * engine here takes no navigation, so the web view goes on in a new one, with the
   * request filters it had.
   */
  async renewPage() {
    const { filters } = this.sources;
    this.renewing = true;
    const page = await this.context.newPage();
    this.renewing = false;
    await this.page.close().catch(() => {});
    await this.attachPage(page);
    for (const { urlPattern, coverage } of filters) await this.sources.add(urlPattern, coverage);
  }

  /** Closes the engine and the server; safe to call more than once. */
  async close() {
    this.server.close();
    this.socket?.destroy();
    await this.ended;
  }

  send(message) {
    if (this.socket && !this.socket.destroyed) this.socket.write(`${JSON.stringify(message)}\n`);
  }

  async serve(socket) {
    this.send({ type: 'injections', injections: this.injections });
    const lines = createInterface({ input: socket, crlfDelay: Infinity });
    // A socket destroyed before its end was read never ends the lines by itself.
    socket.once('close', () => lines.close());
    try {
      for await (const line of lines) {
        let message;
        try {
          message = JSON.parse(line);
        } catch (error) {
          this.errors.push(`a line from the runtime that is not JSON (${error.message}): ${line.slice(0, 200)}`);
          continue;
        }
        // In order: a request filter or a script is in place before the next navigation.
        this.queue = this.queue.then(() => this.handle(message)).catch((error) => this.errors.push(String(error)));
      }
    } catch {
      // A client that was killed resets the connection: it has gone all the same.
    }
    await this.queue;
    // The client has gone: requests it left open fail, as they do when a web view
    // closes, and the engine ends with it.
    for (const answer of this.pendingRequests.values()) answer({ type: 'gone' });
    this.pendingRequests.clear();
    await this.closeEngine();
  }

  async handle(message) {
    switch (message.type) {
      case 'call':
        this.calls.push({ method: message.method, args: message.args, injected: message.injected,
          refused: message.refused });
        if (message.injected === undefined && message.refused === undefined) await this.perform(message);
        break;
      case 'fault':
        this.faults.push(message.text);
        break;
      case 'response':
      case 'continue': {
        const answer = this.pendingRequests.get(message.id);
        if (!answer) throw new Error(`an answer to a request that is not open: ${JSON.stringify(message).slice(0, 200)}`);
        this.pendingRequests.delete(message.id);
        answer(message);
        break;
      }
      default:
        this.errors.push(`a message the relay does not know: ${JSON.stringify(message)}`);
    }
  }

  done(id, value, result = '0x00000000') {
    this.send({ type: 'done', id, result, value });
  }

  async perform({ method, args, id }) {
    switch (method) {
      case 'CreateWebViewEnvironmentWithOptionsInternal':
        return this.launch(args).then(
          () => this.done(id),
          (error) => {
            this.errors.push(`cannot start the engine: ${error}`);
            this.done(id, null, E_FAIL);
          },
        );
      case 'ICoreWebView2Environment::CreateCoreWebView2Controller':
      case 'ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions':
        return this.openPage(args).then(
          () => this.done(id),
          (error) => {
            this.errors.push(`cannot open the page: ${error}`);
            this.done(id, null, E_FAIL);
          },
        );
      case 'ICoreWebView2::AddScriptToExecuteOnDocumentCreated':
        await this.context.addInitScript(args.script);
        return this.done(id, `script-${id}`);
      case 'ICoreWebView2::AddWebResourceRequestedFilter':
        return this.sources.add(args.uri, Coverage.documentsOfItsOrigin);
      case 'ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds':
        // The one form the stand-in carries out; any other would be taken for more than it is.
        if (args.context !== 0 || args.sourceKinds !== ALL_SOURCE_KINDS) {
          throw new Error(`a filter for some kinds of request or source only: ${JSON.stringify(args)}`);
        }
        return this.sources.add(args.uri, Coverage.everySource);
      case 'ICoreWebView2::Navigate':
        // Navigate returns at once; the page loads meanwhile.
        this.page.goto(args.uri).catch((error) => this.console.push({ type: 'navigation', text: String(error) }));
        return undefined;
      case 'ICoreWebView2::NavigateToString':
        // The runtime shows the text as a document at about:blank.
        this.showString(args.html).catch((error) => this.console.push({ type: 'navigation', text: String(error) }));
        return undefined;
      case 'ICoreWebView2::Reload':
        this.page.reload().catch((error) => this.console.push({ type: 'navigation', text: String(error) }));
        return undefined;
      case 'ICoreWebView2Controller2::put_DefaultBackgroundColor': {
        // What the engine paints where the page paints nothing; WebView2 takes no partial alpha.
        const { r, g, b, a } = args.value;
        return this.cdp.send('Emulation.setDefaultBackgroundColorOverride', { color: { r, g, b, a: a / 255 } });
      }
      case 'ICoreWebView2::ExecuteScript':
        // Not awaited: evaluations are sent in order, and a later call need not wait.
        this.evaluate(args.script).then((json) => this.done(id, json));
        return undefined;
      default:
        return undefined;  // recorded only
    }
  }

  async launch({ userDataFolder, options }) {
    // The runtime keeps its browsing data in an EBWebView folder of the user-data folder.
    this.userDataDir = join(unixPath(this.prefix, userDataFolder), 'EBWebView');
    await mkdir(this.userDataDir, { recursive: true });
    const browserArguments = (options?.additionalBrowserArguments ?? '').split(/\s+/).filter(Boolean);
    const language = options?.language ? [`--lang=${options.language}`] : [];
    this.engineOptions = {
      executablePath: CHROMIUM,
      headless: true,
      args: [...CHROMIUM_ARGS, ...browserArguments, ...language],
      timeout: ENGINE_TIMEOUT,
    };
    this.context = await chromium.launchPersistentContext(this.userDataDir, this.engineOptions);
    this.persistentContext = this.context;
    await this.context.addInitScript(WEBVIEW_GLOBAL);
  }

  /**
   * A private web view's browsing context: the same engine's settings, nothing on disk
   * (an engine of its own, whose one context is kept in memory only), as the runtime's
   * private mode keeps nothing in the user-data folder.
   */
  async openPrivateContext() {
    this.privateEngine = await chromium.launch(this.engineOptions);
    this.context = await this.privateEngine.newContext();
    await this.context.addInitScript(WEBVIEW_GLOBAL);
  }

  async openPage({ privateMode = false } = {}) {
    if (privateMode) await this.openPrivateContext();
    const page = this.context.pages()[0] ?? (await this.context.newPage());
    this.context.on('page', (opened) => {
      if (!this.renewing) this.otherPages.push(opened.url());
    });
    await this.attachPage(page);
  }

  /** Makes `page` the web view's: its events, its DevTools session, its bindings. */
  async attachPage(page) {
    this.page = page;
    this.page.on('console', (message) => this.console.push({ type: message.type(), text: message.text() }));
    this.page.on('response', (response) => this.navigationAnswered(response));
    this.page.on('requestfailed', (request) => this.navigationFailed(request));
    this.page.on('framenavigated', (frame) => this.topDocumentChanged(frame));
    this.cdp = await this.context.newCDPSession(this.page);
    this.sources = new RequestSources(this.cdp, (event, session) => this.intercept(event, session),
      (error) => this.errors.push(`cannot sort out an intercepted request: ${error}`));
    this.cdp.on('Runtime.bindingCalled', ({ name, payload }) => {
      if (name === POST_BINDING) this.posted(payload);
    });
    // Without the runtime domain on, the binding reaches no document loaded later.
    await this.cdp.send('Runtime.enable');
    await this.cdp.send('Runtime.addBinding', { name: POST_BINDING });
  }

  /** Whether `request` loads the top document. */
  isTopNavigation(request) {
    return request.isNavigationRequest() && request.frame() === this.page?.mainFrame();
  }

  /** A server answered the top document's navigation: NavigationCompleted, failed for an HTTP error. */
  navigationAnswered(response) {
    const status = response.status();
    if (!this.isTopNavigation(response.request()) || (status >= 300 && status < 400)) return;
    this.send({ type: 'navigationCompleted', source: response.url(), isSuccess: status < 400, webErrorStatus: 0 });
  }

  /**
   * The top document's navigation failed: NavigationCompleted with the error's status,
   * once the engine's error page stands in the top document, as the runtime reports it
   * (a cancelled navigation shows none). The engine reports the failure and the error
   * page in either order.
   */
  navigationFailed(request) {
    if (!this.isTopNavigation(request)) return;
    const status = WEB_ERROR_STATUS[request.failure()?.errorText] ?? UNEXPECTED_ERROR;
    const completed = { type: 'navigationCompleted', source: request.url(), isSuccess: false, webErrorStatus: status };
    if (status === OPERATION_CANCELED || this.errorPageShown) {
      this.errorPageShown = false;
      this.send(completed);
    } else {
      this.failureAwaitingErrorPage = completed;
    }
  }

  /** The top document changed: the engine's error page completes a failure reported before it. */
  topDocumentChanged(frame) {
    if (frame !== this.page?.mainFrame()) return;
    this.errorPageShown = frame.url().startsWith(ERROR_PAGE);
    if (!this.errorPageShown || !this.failureAwaitingErrorPage) return;
    this.send(this.failureAwaitingErrorPage);
    this.failureAwaitingErrorPage = null;
    this.errorPageShown = false;
  }

  async showString(html) {
    await this.page.goto('about:blank');
    await this.page.setContent(html);
    this.send({ type: 'navigationCompleted', source: 'about:blank', isSuccess: true, webErrorStatus: 0 });
  }

  /** A value posted with window.chrome.webview.postMessage, as WEBVIEW_GLOBAL hands it over. */
  posted(payload) {
    const newline = payload.indexOf('\n');
    const [place, kind] = payload;
    const source = payload.slice(2, newline);
    const json = payload.slice(newline + 1);
    const mainFrame = place === 't';
    this.messages.push({ source, json, mainFrame });
    // Only the top document's messages reach the web view's event; a frame's go to the
    // frame's own event, which the client does not use. The line protocol's JSON reader
    // refuses a surrogate without its pair: the string form has U+FFFD in its place.
    const string = kind === 's' ? JSON.parse(json).toWellFormed() : null;
    if (mainFrame) this.send({ type: 'webMessage', source, json, string });
  }

  /**
   * Evaluates `script` in the main frame's document as the runtime does: as a script of
   * its own (page policies do not apply), answering with its value as JSON, and "null"
   * for undefined, for a value JSON cannot hold and for a script that throws.
   */
  async evaluate(script) {
    try {
      const { result, exceptionDetails } = await this.cdp.send('Runtime.evaluate', {
        expression: script,
        returnByValue: true,
      });
      if (exceptionDetails || result.value === undefined) return 'null';
      return JSON.stringify(result.value) ?? 'null';
    } catch {
      return 'null';
    }
  }

  /**
   * One request the engine paused for a filter: handed to the client, whose answer the
   * engine then gives the page as it is (its CORS headers included: a response without
   * them is unreadable to another origin, as with the real runtime), or, when the client
   * set none, lets go on to the network. `session` is the DevTools session that paused it.
   */
  async intercept({ requestId, request }, session) {
    const record = {
      id: this.nextRequest++,
      method: request.method,
      url: request.url + (request.urlFragment ?? ''),
      headers: Object.entries(request.headers).map(([name, value]) => ({ name, value })),
      body: Buffer.concat((request.postDataEntries ?? []).map((entry) => Buffer.from(entry.bytes ?? '', 'base64'))),
      answer: null,
    };
    this.requests.push(record);
    const answered = new Promise((resolveAnswer) => this.pendingRequests.set(record.id, resolveAnswer));
    this.send({
      type: 'request',
      id: record.id,
      uri: record.url,
      method: record.method,
      headers: record.headers.map(({ name, value }) => [name, value]),
      body: record.body.toString('base64'),
    });
    record.answer = await answered;
    const { type, status, reason, headers, body } = record.answer;
    const answer =
      type === 'response'
        ? session.send('Fetch.fulfillRequest', {
            requestId,
            responseCode: status,
            responsePhrase: reason || undefined,
            responseHeaders: parseHeaderBlock(headers),
            body,
          })
        : type === 'continue'
          ? session.send('Fetch.continueRequest', { requestId })
          : session.send('Fetch.failRequest', { requestId, errorReason: 'Aborted' });
    await answer.catch((error) => {
      if (!this.requestGone(error)) this.errors.push(`cannot answer ${record.method} ${record.url}: ${error.message}`);
    });
  }

  /**
   * Whether answering a paused request failed only because the request has gone: the page
   * navigated away or closed meanwhile, or the engine is closing. The engine refusing the
   * answer itself (a header or status it cannot take) is a failure of the relay.
   */
  requestGone(error) {
    return !this.context || this.page?.isClosed() || /Invalid InterceptionId|has been closed/.test(error.message);
  }

  async closeEngine() {
    const engines = [this.privateEngine, this.persistentContext].filter(Boolean);
    this.context = null;
    this.privateEngine = null;
    this.persistentContext = null;
    if (engines.length === 0) return;
    let timer;
    const late = new Promise((resolveLate) => {
      timer = setTimeout(() => resolveLate('late'), ENGINE_TIMEOUT);
    });
    const closing = Promise.all(engines.map((engine) => engine.close().catch(() => {})));
    const closed = await Promise.race([closing, late]);
    clearTimeout(timer);
    if (closed === 'late') this.errors.push(`the engine did not close within ${ENGINE_TIMEOUT} ms`);
  }
}

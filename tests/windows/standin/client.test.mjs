// The Windows client end to end: quorix_standin_client.exe under Wine, with the stand-in
// WebView2 runtime installed in the Wine prefix and Chromium behind it (relay.mjs). The
// page-level checks are those of the Linux end-to-end tests (tests/e2e/e2e.py, the same
// pages); the runtime's record of the client's calls is checked against what the client
// must ask of WebView2; and failures injected into the runtime must end as they should.
//
// Run under scripts/with-wine (a fresh Wine prefix and display):
//   scripts/with-wine node --test tests/windows/standin/
// QUORIX_WINDOWS_BUILD names the `windows` build folder (default build/windows).
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { installKeyHooks, keyHookReport } from '../../browser/key_hooks.mjs';
import { invokeFromPage, notAllowed } from '../../browser/page_calls.mjs';
import { APP_ORIGIN, APP_PORT, FALLBACK_POLICY, PageServer, REMOTE_ORIGIN, REMOTE_PORT, Reports } from './front_end.mjs';
import { CLIENT, EXIT_TIMEOUT, RUNTIME, SETTINGS_CLIENT, startClient } from './client_run.mjs';
import { POST_BINDING, PROCESS_FAILED, unixPath } from './relay.mjs';
import { LOCAL_APP_DATA, PREFIX, installRuntime } from './wine.mjs';

const TIMEOUT = { timeout: 240000 };
/** How long the client waits for each answer of the runtime (kRuntimeAnswerLimit). */
const RUNTIME_ANSWER_LIMIT = 60000;
const DATA_FOLDER = `${LOCAL_APP_DATA}\\com.quorix.desktop`;
const BROWSER_ARGUMENTS =
  '--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required';
const E_FAIL = '0x80004005';
const E_OUTOFMEMORY = '0x8007000E';
const E_NOINTERFACE = '0x80004002';
/** The request filter of a runtime that covers every document and worker. */
const SOURCE_KINDS_FILTER = 'ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds';

const reports = new Reports();
const appServer = new PageServer(APP_PORT, reports);
const remoteServer = new PageServer(REMOTE_PORT, reports);

before(async () => {
  assert.ok(PREFIX, 'WINEPREFIX is set (run under scripts/with-wine)');
  for (const file of [CLIENT, SETTINGS_CLIENT, RUNTIME]) assert.ok(existsSync(file), `${file} is built`);
  await appServer.listen();
  await remoteServer.listen();
});

after(async () => {
  await appServer.close();
  await remoteServer.close();
});

function acl(command) {
  return notAllowed(command);
}

/**
 * Starts the test client with the stand-in runtime behind it and `page` as its front
 * end; runs `body(run)`; and, whatever happens, ends the client and the engine. The run
 * fails on any fault the runtime found in the client's use of it, on any failure of the
 * relay (the engine's close included, so checked once it has ended), and on any injected
 * failure that no call met.
 */
async function withClient({ page = 'startup.html', headers = {}, status = 200, injections = [], program }, body) {
  appServer.routes.set('/', { page, headers, status });
  reports.begin();
  const run = await startClient({ injections, program });
  let failure;
  try {
    await body(run);
  } catch (error) {
    failure = error;
  }
  await run.end();
  try {
    if (failure) throw failure;
    assert.deepEqual(run.relay.faults, [], 'the runtime found no fault in the client’s calls');
    assert.deepEqual(run.relay.errors, [], 'the engine did everything the runtime asked');
    checkInjectionsUsed(run.relay, injections);
  } catch (error) {
    const { faults, errors } = run.relay;
    error.message += `\nclient's standard error:\n${run.client.stderr()}\nfaults: ${JSON.stringify(faults)}`;
    error.message += `\nrelay errors: ${JSON.stringify(errors)}`;
    error.message += `\nnavigations: ${JSON.stringify(run.relay.console.filter((entry) => entry.type === 'navigation'))}`;
    error.message += `\ncalls: ${run.relay.calls.map((call) => call.method).filter((m) => /Navigat|Reload/.test(m))}\nrequests:`;
    for (const { method, url, answer } of run.relay.requests) {
      error.message += `\n  ${method} ${url}: ${answer?.type} ${answer?.status ?? ''}`;
    }
    throw error;
  }
}

/**
 * Each injected failure met a call, as often as it was to (PROTOCOL.md, "injections"),
 * with its own result: a test that passes without it would prove nothing about it.
 */
function checkInjectionsUsed(relay, injections) {
  for (const { method, at = 'call', result = E_FAIL, times } of injections) {
    const injected = relay.callsTo(method).map((call) => call.injected).filter((value) => value !== undefined);
    assert.ok(injected.length > 0, `the failure injected into ${method} met a call`);
    if (times !== undefined) assert.equal(injected.length, times, `the failure injected into ${method}, ${times} times`);
    const expected = at === 'never' ? 'never' : result.toUpperCase().replace(/^0X/, '0x');
    assert.deepEqual(new Set(injected), new Set([expected]), `${method} failed as injected`);
  }
}

/** The requests the page made to the invoke endpoint. */
function endpointRequests(relay) {
  return relay.requests.filter((request) => request.url.startsWith('http://ipc.localhost/'));
}

/** Requests the runtime passed on to the network: the client left them unanswered. */
function requestsLeftToTheNetwork(relay) {
  return relay.requests.filter((request) => request.answer?.type === 'continue').map((request) => request.url);
}

/** The value a recorded setter of the client set, or undefined when it set none. */
function setTo(relay, method) {
  return relay.callsTo(method).at(-1)?.args.value;
}

/** What the engine shows of the bridge in the top document and in a child frame. */
function bridgeGlobals(page) {
  return page.evaluate(async () => {
    const bridge = window.__QUORIX_BRIDGE__;
    const frame = document.createElement('iframe');
    const loaded = new Promise((settle) => frame.addEventListener('load', settle, { once: true }));
    frame.src = '/tiny.txt';
    document.body.append(frame);
    await loaded;
    return {
      members: Object.getOwnPropertyNames(bridge).sort(),
      host: window.__QUORIX_HOST__,
      path: bridge.plugins.path,
      ipc: bridge.convertFileSrc('a b', 'ipc'),
      frame: {
        bridge: '__QUORIX_BRIDGE__' in frame.contentWindow,
        ipc: Object.keys(frame.contentWindow.ipc ?? {}),
        webview: typeof frame.contentWindow.chrome?.webview?.postMessage,
      },
    };
  });
}

const FETCH_COMMAND = 'plugin:__CHANNEL__|fetch';
/** Calls from the application's origin, and the failure text each is refused with. */
const REFUSED_CALLS = [
  [['plugin:window|set_title', { value: 'x' }], acl('plugin:window|set_title')],
  [['plugin:opener|open_url', { url: 'https://example.test/' }], acl('plugin:opener|open_url')],
  [['erp_sync_ledger', {}], 'Command erp_sync_ledger not found'],
  // A channel named inline in the payload, and the fetches of channel data.
  [['plugin:window|set_title', { value: 'x', onEvent: '__CHANNEL__:7' }], acl('plugin:window|set_title')],
  [[FETCH_COMMAND, null], 'missing channel id header'],
  [[FETCH_COMMAND, null, { headers: { 'Quorix-Channel-Id': '4000000000' } }], 'data not found'],
];
const REFUSALS = REFUSED_CALLS.map(([, refusal]) => refusal);

/** The failure text of each of REFUSED_CALLS, as the page's promise rejects with it. */
async function refusals(page) {
  const found = [];
  for (const [[command, payload, options]] of REFUSED_CALLS) {
    found.push((await invokeFromPage(page, command, payload, options)).error);
  }
  return found;
}

/** The refusal of each malformed request, sent straight to the invoke endpoint from the page. */
function endpointRefusals(page) {
  return page.evaluate(async () => {
    const endpoint = window.__QUORIX_BRIDGE__.convertFileSrc('erp_sync_ledger', 'ipc');
    const key = { 'Quorix-Invoke-Key': 'not-the-key-0123456789' };
    const calls = { 'Quorix-Callback': '1', 'Quorix-Error': '2' };
    const cases = [
      { method: 'GET' },
      { method: 'POST', headers: { ...calls } },
      { method: 'POST', headers: { ...key, 'Quorix-Error': '2' } },
      { method: 'POST', headers: { ...key, 'Quorix-Callback': 'one', 'Quorix-Error': '2' } },
      { method: 'POST', headers: { ...key, 'Quorix-Callback': '1', 'Quorix-Error': '-2' } },
      { method: 'POST', headers: { ...key, ...calls, 'Content-Type': 'text/plain' }, body: 'x' },
      { method: 'POST', headers: { ...key, ...calls, 'Content-Type': 'application/json; charset=utf-8' }, body: '{}' },
    ];
    const found = [];
    for (const { method, headers, body } of cases) {
      const response = await fetch(endpoint, { method, headers, body });
      found.push([response.status, await response.text()]);
    }
    return found;
  });
}

/** The recorded calls that must be the same on every start, checked against what the client must ask. */
function checkRuntimeCalls(relay) {
  const [environment] = relay.callsTo('CreateWebViewEnvironmentWithOptionsInternal');
  assert.equal(environment.args.userDataFolder, DATA_FOLDER, 'browsing data under LocalAppData, named after the identifier');
  assert.equal(environment.args.options.additionalBrowserArguments, BROWSER_ARGUMENTS);
  assert.match(environment.args.options.language ?? '', /^[a-z]{2,3}(-[A-Za-z0-9]+)*$/, 'the user’s UI language');
  assert.equal(environment.args.runtimeKind, 0, 'an installed runtime');

  const [controller] = relay.callsTo('ICoreWebView2Environment::CreateCoreWebView2Controller');
  assert.equal(controller.args.windowTitle, 'Quorix', 'the web view goes into the main window');
  assert.equal(setTo(relay, 'ICoreWebView2Settings::put_IsScriptEnabled'), true);
  assert.equal(setTo(relay, 'ICoreWebView2Settings::put_IsWebMessageEnabled'), true);
  assert.equal(setTo(relay, 'ICoreWebView2Settings::put_AreDevToolsEnabled'), false, 'developer tools not enabled');
  assert.equal(setTo(relay, 'ICoreWebView2Settings::put_IsZoomControlEnabled'), false, 'zoom keys off');
  assert.equal(setTo(relay, 'ICoreWebView2Settings::put_IsGeneralAutofillEnabled'), true, 'form autofill on');
  assert.equal(relay.callsTo('ICoreWebView2Settings::put_UserAgent').length, 0, 'the runtime’s own user agent');
  assert.equal(setTo(relay, 'ICoreWebView2Controller4::put_AllowExternalDrop'), false, 'files dropped are the host’s');
  assert.equal(setTo(relay, 'ICoreWebView2Controller::put_IsVisible'), true);
  const [left, top, right, bottom] = setTo(relay, 'ICoreWebView2Controller::put_Bounds');
  assert.ok(right > left && bottom > top, 'the web view fills a window of some size');

  const filters = relay.callsTo(SOURCE_KINDS_FILTER).map((call) => call.args.uri).sort();
  assert.deepEqual(filters, ['http://ipc.localhost/*', 'http://quorix.localhost/*']);
  assert.equal(relay.callsTo('ICoreWebView2::AddWebResourceRequestedFilter').length, 0, 'not the old filter');
  const methods = relay.calls.map((call) => call.method);
  const navigation = methods.indexOf('ICoreWebView2::Navigate');
  assert.deepEqual(
    relay.callsTo('ICoreWebView2::Navigate').map((call) => call.args.uri),
    [`${APP_ORIGIN}/`],
    'the front-end location itself, without index.html',
  );
  assert.ok(methods.lastIndexOf('ICoreWebView2::AddScriptToExecuteOnDocumentCreated') < navigation,
    'every initialization script is in place before the first navigation');
  assert.ok(methods.lastIndexOf(SOURCE_KINDS_FILTER) < navigation);
  assert.match(relay.callsTo('ICoreWebView2::AddScriptToExecuteOnDocumentCreated')[0].args.script,
    /window\.chrome\.webview\.postMessage/, 'the `ipc` shim comes first');
}

for (const registration of ['per-user', 'per-machine']) {
  describe(`the client with a ${registration} runtime`, () => {
    before(async () => {
      await installRuntime(registration, RUNTIME);
      await rm(unixPath(PREFIX, DATA_FOLDER), { recursive: true, force: true });
    });

    test('first start: bridge calls, the asset protocol, a wrong key, a link click, and a close', TIMEOUT, () =>
      withClient({ page: 'local.html' }, async ({ relay, client, close }) => {
        const found = await reports.collect(['calls', 'asset', 'wrong_key', 'link', 'stored', 'remote_calls'], client);

        assert.equal(found.calls.host, true, 'the host marker global is true');
        assert.deepEqual(found.calls.facility, { refused: acl('plugin:window|set_title') });
        assert.deepEqual(found.calls.application, { refused: 'Command erp_sync_ledger not found' });
        assert.deepEqual(found.remote_calls.facility, { refused: acl('plugin:window|set_title') });
        assert.deepEqual(found.remote_calls.application, { refused: acl('erp_sync_ledger') });
        assert.equal(found.asset.status, 500);
        assert.equal(found.asset.type, 'text/plain');
        assert.match(found.asset.body, /^asset not found: /);
        // The host finishes the dropped call with an empty 500 that page code cannot read.
        assert.equal(found.wrong_key, 'failed without a response');
        const wrongKey = ({ name, value }) => /^quorix-invoke-key$/i.test(name) && value === 'wrong-key-0123456789';
        const [dropped] = endpointRequests(relay).filter((request) => request.headers.some(wrongKey));
        const { type, status, headers, body } = dropped.answer;
        assert.deepEqual({ type, status, headers, body }, { type: 'response', status: 500, headers: '', body: '' });
        assert.equal(found.link.prevented, true, 'the link script took the click');
        assert.equal(found.link.still_here, `${APP_ORIGIN}/`);
        assert.ok(!remoteServer.requests.some(([path]) => path === '/opened'), 'nothing opened the link');
        assert.deepEqual(relay.otherPages, [], 'no new window');
        assert.ok(endpointRequests(relay).length >= 4, 'the calls went over the invoke endpoint');
        assert.deepEqual(requestsLeftToTheNetwork(relay), [], 'no request went on to the network');
        assert.equal(relay.messages.length, 0, 'no call needed a web message');

        // The same document types again, as a user following a link to the application.
        await relay.page.goto(`${APP_ORIGIN}/startup.html`);
        await reports.collect(['rendered'], client);
        assert.deepEqual(await bridgeGlobals(relay.page), {
          members: ['__QUORIX_PATTERN__', 'callbacks', 'convertFileSrc', 'invoke', 'ipc', 'metadata', 'plugins',
            'postMessage', 'runCallback', 'transformCallback', 'unregisterCallback'],
          host: true,
          path: { sep: '\\', delimiter: ';' },
          ipc: 'http://ipc.localhost/a%20b',
          // The shim runs in every frame; the bridge in the top document only.
          frame: { bridge: false, ipc: ['postMessage'], webview: 'function' },
        });
        assert.deepEqual(await refusals(relay.page), REFUSALS);
        assert.deepEqual(await endpointRefusals(relay.page), [
          [405, 'only POST and OPTIONS are allowed'],
          [500, 'missing Quorix-Invoke-Key header'],
          [500, 'missing Quorix-Callback header'],
          [500, 'Quorix callback header value must be a numeric string'],
          [500, 'Quorix error header value must be a numeric string'],
          [500, 'content type text/plain is not implemented'],
          [500, 'content type application/json; charset=utf-8 is not implemented'],
        ]);
        assert.deepEqual(requestsLeftToTheNetwork(relay), []);

        assert.equal(await close(), 0, 'closing the window ends the client with status 0');
        // The diagnostic log is written out in blocks, and at the latest when the client ends.
        assert.equal(client.stderr().split('\n').filter((line) => /invoke key/i.test(line)).length, 1,
          'one line on standard error for the dropped call');
        checkRuntimeCalls(relay);
        assert.equal(relay.callsTo('ICoreWebView2Controller::Close').length, 1, 'the web view was closed');
      }));

    test('second start: the browsing data kept, and calls by web message when the endpoint is blocked', TIMEOUT, () =>
      withClient({ page: 'fallback.html', headers: { 'Content-Security-Policy': FALLBACK_POLICY } }, async ({ relay, client, close }) => {
        const found = await reports.collect(['kept', 'fallback_calls'], client);

        assert.equal(found.kept.local_storage, 'remembered', 'local storage survived the restart');
        assert.match(found.kept.cookie, /quorix_e2e=remembered/);
        const frontRequests = appServer.requests.filter(([path]) => path === '/');
        assert.match(frontRequests.at(-1)[1] ?? '', /quorix_e2e=remembered/, 'the cookie went with the page request');
        const calls = found.fallback_calls;
        assert.ok(calls.blocked.some((uri) => uri.startsWith('http://ipc.localhost')), JSON.stringify(calls.blocked));
        assert.deepEqual(calls.facility, { refused: acl('plugin:window|set_title') });
        assert.deepEqual(calls.application, { refused: 'Command erp_sync_ledger not found' });
        assert.equal(endpointRequests(relay).length, 0, 'the policy stopped every request before the runtime');
        assert.ok(relay.messages.length >= 2 && relay.messages.every((message) => message.mainFrame),
          'the calls came by web message from the top document');
        assert.equal(relay.messages[0].source, `${APP_ORIGIN}/`, 'the message names its document');

        // Every refusal again, now by web message, and a malformed message.
        assert.deepEqual(await refusals(relay.page), REFUSALS);
        const errors = () => relay.console.filter((entry) => entry.type === 'error').length;
        const before = errors();
        await relay.page.evaluate(() => window.ipc.postMessage('not a call'));
        await waitFor(() => errors() > before, 'the console error of an unreadable message');

        assert.equal(await close(), 0);
        checkRuntimeCalls(relay);
      }));
  });
}

/** Waits until `condition()` holds, polling; fails after `timeoutMs`. */
async function waitFor(condition, what, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((wake) => setTimeout(wake, 50));
  }
}

/**
 * Fetches an asset of the client from the page as page code reads it: {status, body}, or
 * {failed} when the answer is not the page's to read; and the Access-Control-Allow-Origin
 * the client answered with.
 */
async function assetFromPage(relay) {
  const read = await relay.page.evaluate(async () => {
    try {
      const response = await fetch('http://quorix.localhost/app.js');
      return { status: response.status, body: await response.text() };
    } catch (error) {
      return { failed: String(error) };
    }
  });
  const [answered] = relay.requests.filter((request) => request.url === 'http://quorix.localhost/app.js').slice(-1);
  const allowed = /^Access-Control-Allow-Origin: ([^\r\n]*)/im.exec(answered?.answer?.headers ?? '')?.[1];
  return { read, allowed };
}

/**
 * A start that must fail: the client ends by itself with status 101 and `reason` after
 * "Failed to setup app: " as the whole line on standard error (or a line that the
 * expression `reason` matches), within EXIT_TIMEOUT of giving up (after `givesUpAfter` ms).
 */
async function expectStartFailure(injections, reason, givesUpAfter = 0, program = CLIENT) {
  await withClient({ injections, program }, async ({ client }) => {
    assert.equal(await client.exited(givesUpAfter + EXIT_TIMEOUT), 101, 'start-up failures end with status 101');
    const lines = client.stderr().split(/\r?\n/);
    const given = (line) => (reason instanceof RegExp ? reason.test(line) : line === `Failed to setup app: ${reason}`);
    assert.ok(lines.some(given), `the reason on standard error: ${reason}`);
  });
}

/** Starts the client on a page without a policy, calls set_title from it, and returns the outcome. */
async function refusedCallOutcome({ relay, client }) {
  await reports.collect(['rendered'], client);
  return invokeFromPage(relay.page, 'plugin:window|set_title', { value: 'x' });
}

describe('error pages that the front end’s own server sends', () => {
  before(() => installRuntime('per-user', RUNTIME));

  for (const status of [404, 500]) {
    test(`a ${status} page is shown as it is, not the client’s page for an unreachable front end`, TIMEOUT, () =>
      withClient({ page: 'server_error.html', status }, async ({ relay, client, close }) => {
        const found = await reports.collect(['server_error_page'], client);
        assert.deepEqual(found.server_error_page, { href: `${APP_ORIGIN}/` });
        // The client answers this call after it has handled the end of the navigation,
        // whose NavigationCompleted came first.
        const outcome = await invokeFromPage(relay.page, 'plugin:window|set_title', { value: 'x' });
        assert.deepEqual(outcome, { error: acl('plugin:window|set_title') });
        assert.deepEqual(relay.callsTo('ICoreWebView2::NavigateToString'), [], 'the client’s own page never stood in');
        assert.match(await relay.page.textContent('body'), /The front end's own error page/);
        assert.equal(await close(), 0);
      }));
  }
});

describe('failures injected into the runtime', () => {
  before(() => installRuntime('per-machine', RUNTIME));

  // Each with a result of its own that has no system message, so the text names it and
  // only that failure gives the line.
  const creationFailures = [
    { name: 'the environment entry point fails', method: 'CreateWebViewEnvironmentWithOptionsInternal', at: 'call',
      result: '0xA0DEFFF1', reason: 'cannot create the WebView2 environment: error 0xA0DEFFF1' },
    { name: 'the environment reports a failure', method: 'CreateWebViewEnvironmentWithOptionsInternal',
      at: 'completion', result: '0xA0DEFFF2', reason: 'cannot create the WebView2 environment: error 0xA0DEFFF2' },
    { name: 'the controller reports a failure', method: 'ICoreWebView2Environment::CreateCoreWebView2Controller',
      at: 'completion', result: '0xA0DEFFF3', reason: 'cannot create the web view: error 0xA0DEFFF3' },
  ];
  for (const { name, method, at, result, reason } of creationFailures) {
    test(`${name}: status 101`, TIMEOUT, () => expectStartFailure([{ method, at, result }], reason));
  }

  test('the runtime never creates the environment: the client gives up with status 101', TIMEOUT, () =>
    expectStartFailure([{ method: 'CreateWebViewEnvironmentWithOptionsInternal', at: 'never' }],
      'cannot create the WebView2 environment: the WebView2 Runtime did not answer within 60 seconds',
      RUNTIME_ANSWER_LIMIT));

  const requestFailures = [
    { name: 'GetDeferral fails', method: 'ICoreWebView2WebResourceRequestedEventArgs::GetDeferral' },
    { name: 'CreateWebResourceResponse fails once', method: 'ICoreWebView2Environment::CreateWebResourceResponse',
      times: 1, result: E_OUTOFMEMORY },
  ];
  for (const { name, method, times, result = E_FAIL } of requestFailures) {
    test(`${name}: the page gets a 500 and nothing goes to the network`, TIMEOUT, () =>
      withClient({ injections: [{ method, result, times }] }, async (run) => {
        const { relay, close } = run;
        const outcome = await refusedCallOutcome(run);
        // The call's first request is its CORS preflight: its failure sends the call on by
        // web message, where it is refused as ever.
        const [first] = endpointRequests(relay);
        assert.equal(first.method, 'OPTIONS');
        assert.deepEqual([first.answer.type, first.answer.status], ['response', 500]);
        assert.deepEqual(requestsLeftToTheNetwork(relay), []);
        assert.deepEqual(outcome, { error: acl('plugin:window|set_title') });
        assert.equal(relay.messages.length, 1, 'by web message');
        assert.equal(await close(), 0, 'the client goes on and closes normally');
      }));
  }

  // Settings the client rests on: a web view without one is not used.
  const requiredSettings = [
    { method: 'ICoreWebView2Settings::put_IsScriptEnabled', setting: 'scripts' },
    { method: 'ICoreWebView2Settings::put_IsWebMessageEnabled', setting: 'web messages' },
    { method: 'ICoreWebView2Settings::put_AreDevToolsEnabled', setting: 'developer tools' },
    { method: 'ICoreWebView2Settings::put_IsZoomControlEnabled', setting: 'zoom keys' },
    { method: 'ICoreWebView2Controller4::put_AllowExternalDrop', setting: 'file drops' },
    { method: 'ICoreWebView2Controller::QueryInterface(ICoreWebView2Controller4)', result: E_NOINTERFACE,
      setting: 'file drops', reason: 'the WebView2 Runtime lacks ICoreWebView2Controller4' },
  ];
  for (const { method, result = E_FAIL, setting, reason = '' } of requiredSettings) {
    test(`${method} fails: the ${setting} setting cannot be applied, status 101`, TIMEOUT, () =>
      expectStartFailure([{ method, result }],
        new RegExp(`^Failed to setup app: cannot apply the web view's ${setting} setting: ${reason}`)));
  }

  // Form autofill is the runtime's by default: without it the client runs, and says so once.
  const optionalSettings = [
    { method: 'ICoreWebView2Settings::put_IsGeneralAutofillEnabled', result: E_FAIL },
    { method: 'ICoreWebView2Settings::QueryInterface(ICoreWebView2Settings4)', result: E_NOINTERFACE,
      reason: 'the WebView2 Runtime lacks ICoreWebView2Settings4' },
  ];
  for (const { method, result, reason = '' } of optionalSettings) {
    test(`${method} fails: the client runs and notes it once`, TIMEOUT, () =>
      withClient({ injections: [{ method, result }] }, async (run) => {
        const { relay, client, close } = run;
        assert.deepEqual(await refusedCallOutcome(run), { error: acl('plugin:window|set_title') });
        assert.ok(relay.callsTo(method).some((call) => call.injected), 'the failure was injected');
        assert.equal(await close(), 0);
        const notes = client.stderr().split('\n').filter((line) => line.includes('form autofill'));
        assert.equal(notes.length, 1, client.stderr());
        assert.match(notes[0],
          new RegExp(`^cannot apply the web view's form autofill setting: ${reason}.*; the runtime's default stays\r?$`));
      }));
  }

  test('ExecuteScript fails once: that reply is lost, the next call is answered', TIMEOUT, () =>
    withClient({ page: 'startup.html', headers: { 'Content-Security-Policy': FALLBACK_POLICY },
      injections: [{ method: 'ICoreWebView2::ExecuteScript', times: 1 }] }, async ({ relay, client, close }) => {
      await reports.collect(['rendered'], client);
      const scripts = () => relay.callsTo('ICoreWebView2::ExecuteScript');
      assert.deepEqual(scripts(), [], 'the first script the client runs is the first call’s reply');
      await relay.page.evaluate(() => {
        window.firstCall = { pending: true };
        window.__QUORIX_BRIDGE__.invoke('plugin:window|set_title', { value: 'x' })
          .then((value) => { window.firstCall = { ok: value }; }, (error) => { window.firstCall = { error }; });
      });
      await waitFor(() => scripts().length > 0, 'the first call’s reply');
      assert.equal(scripts()[0].injected, E_FAIL, 'its reply script could not run');
      const second = await invokeFromPage(relay.page, 'plugin:window|set_title', { value: 'x' });
      assert.deepEqual(second, { error: acl('plugin:window|set_title') });
      // The engine runs the client's scripts in order: had the first reply run, the first
      // call would have settled before the second.
      assert.deepEqual(await relay.page.evaluate(() => window.firstCall), { pending: true });
      assert.equal(await close(), 0);
    }));
});

describe('requests for the client’s hosts from frames and workers', () => {
  const network = { requests: [] };
  // What answers on the network for the client's hosts (*.localhost is loopback).
  const networkServer = createServer((request, response) => {
    network.requests.push(`http://${request.headers.host}${request.url}`);
    response.writeHead(200, { 'Content-Type': 'text/plain' }).end('from the network');
  });
  before(async () => {
    await installRuntime('per-user', RUNTIME);
    await new Promise((resolveListening, rejectListening) => {
      networkServer.once('error', rejectListening);
      networkServer.listen(80, '127.0.0.1', resolveListening);
    });
  });
  after(() => new Promise((resolveClosed) => networkServer.close(resolveClosed)));

  const sources = ['frame', 'worker', 'service_worker'];
  const hosts = { ipc: 'http://ipc.localhost/', asset: 'http://quorix.localhost/' };
  const runtimes = [
    { name: 'a runtime with ICoreWebView2_22: the client’s, every one', injections: [], filter: SOURCE_KINDS_FILTER,
      toTheNetwork: [] },
    // The old filter leaves them to the network: the stand-in is as strict as the runtime.
    { name: 'an older runtime: only the top document’s are the client’s',
      injections: [{ method: 'ICoreWebView2::QueryInterface(ICoreWebView2_22)', result: E_NOINTERFACE }],
      filter: 'ICoreWebView2::AddWebResourceRequestedFilter', toTheNetwork: sources },
  ];
  for (const { name, injections, filter, toTheNetwork } of runtimes) {
    test(name, TIMEOUT, () =>
      withClient({ page: 'request_sources.html', injections }, async ({ relay, client, close }) => {
        network.requests = [];
        await reports.collect(['request_sources'], client);
        const caught = relay.requests.map((request) => request.url);
        for (const source of ['document', ...sources]) {
          for (const [hostName, host] of Object.entries(hosts)) {
            const url = `${host}request-source?from=${source}`;
            const networkAnswers = toTheNetwork.includes(source);
            assert.equal(network.requests.includes(url), networkAnswers, `${source} x ${hostName}: reached the network`);
            assert.equal(caught.includes(url), !networkAnswers, `${source} x ${hostName}: reached the client`);
          }
        }
        assert.equal(relay.calls.filter((call) => call.method.includes('::AddWebResourceRequestedFilter')).every(
          (call) => call.method === filter), true, `every filter by ${filter}`);
        assert.equal(relay.callsTo(filter).length, 2, 'one filter for each host');
        assert.equal(relay.callsTo('ICoreWebView2::QueryInterface(ICoreWebView2_22)').length >= 1, true);
        assert.equal(await close(), 0);
      }));
  }
});

describe('the asset protocol', () => {
  before(() => installRuntime('per-user', RUNTIME));

  test('after a navigation elsewhere, the answer is for the origin the web view has then', TIMEOUT, () =>
    withClient({ page: 'startup.html' }, async ({ relay, client, close }) => {
      await reports.collect(['rendered'], client);
      assert.deepEqual(await assetFromPage(relay),
        { read: { status: 500, body: 'asset not found: /app.js' }, allowed: APP_ORIGIN });
      await relay.page.goto(`${REMOTE_ORIGIN}/tiny.txt`);
      assert.deepEqual(await assetFromPage(relay),
        { read: { status: 500, body: 'asset not found: /app.js' }, allowed: REMOTE_ORIGIN });
      assert.equal(await close(), 0);
    }));
});

describe('web messages', () => {
  before(() => installRuntime('per-user', RUNTIME));

  /**
   * Posts `message`, each text followed by its suffix, with fresh callbacks, all at once
   * from the page: the outcome of each, {ok}, {error} or {pending} when the last one has
   * settled. The host handles a document's messages in order, so any answer to an earlier
   * one has come by then.
   */
  function postInOrder(page, message, suffixes) {
    return page.evaluate(([text, endings]) => {
      const bridge = window.__QUORIX_BRIDGE__;
      const outcomes = endings.map(() => ({ pending: true }));
      return new Promise((allAnswered) => {
        endings.forEach((ending, i) => {
          const settle = (outcome) => {
            outcomes[i] = outcome;
            if (i === endings.length - 1) allAnswered(outcomes);
          };
          const call = JSON.parse(text);
          call.callback = bridge.transformCallback((value) => settle({ ok: value }), true);
          call.error = bridge.transformCallback((error) => settle({ error }), true);
          window.ipc.postMessage(JSON.stringify(call) + ending);
        });
      });
    }, [message, suffixes]);
  }

  // Each text follows a well-formed call, so that a host reading the message only up to
  // it would run the call.
  const NOT_JSON_AFTER_A_CALL = [
    { name: 'U+0000 and more', after: '\u0000junk', problem: /}<U\+0000>'; expected end of input/ },
    // Read as U+FFFD, as the string form and WebKitGTK read it.
    { name: 'a surrogate without its pair', after: '\uD800', problem: /}\uFFFD'; expected end of input/ },
  ];

  test('a value that is not a string, posted with the runtime’s own function: one console error, no call',
    TIMEOUT, () => withClient({ page: 'startup.html' }, async ({ relay, client, close }) => {
      await reports.collect(['rendered'], client);
      const errors = () => relay.console.filter((entry) => entry.type === 'error').map((entry) => entry.text);
      const before = errors().length;
      await relay.page.evaluate(() => window.chrome.webview.postMessage({}));
      // The engine's own lines (a missing icon) may come between.
      const reported = () => errors().slice(before).filter((text) => text.startsWith('invalid web message'));
      await waitFor(() => reported().length > 0, 'the console error of the message that is not a string');
      assert.deepEqual(reported(), ['invalid web message: not a string']);
      assert.equal(relay.messages.at(-1).json, '{}', 'the runtime was handed the object');
      assert.equal(await close(), 0);
    }));

  for (const { name, after, problem } of NOT_JSON_AFTER_A_CALL) {
    test(`a call followed by ${name} is not JSON: one console error and no answer; the call alone is answered`,
      TIMEOUT, () => withClient({ page: 'startup.html', headers: { 'Content-Security-Policy': FALLBACK_POLICY } },
        async ({ relay, client, close }) => {
          await reports.collect(['rendered'], client);
          // A call the bridge itself sends by web message: well formed, with this start's key.
          const answered = await invokeFromPage(relay.page, 'plugin:window|set_title', { value: 'x' });
          assert.deepEqual(answered, { error: acl('plugin:window|set_title') });
          const call = JSON.parse(relay.messages.at(-1).json);
          assert.match(call, /__QUORIX_KEY__/);

          // The engine's own request for the favicon, which the server here does not have,
          // logs its failure whenever it ends: not one of the client's errors.
          const errors = () => relay.console
            .filter((entry) => entry.type === 'error' && !entry.text.startsWith('Failed to load resource'))
            .map((entry) => entry.text);
          const before = errors().length;
          const outcomes = await postInOrder(relay.page, call, [after, '']);
          assert.deepEqual(outcomes, [{ pending: true }, { error: acl('plugin:window|set_title') }],
            'the call with more after it never ran; the call alone did');
          const [posted] = relay.messages.slice(-2).map((message) => JSON.parse(message.json));
          assert.ok(posted.endsWith(`}${after}`), 'the runtime was handed the message whole');
          await waitFor(() => errors().length > before, 'the console error of the message that is not JSON');
          const reported = errors().slice(before);
          assert.equal(reported.length, 1, JSON.stringify(reported));
          assert.match(reported[0], /^\[json\.exception\.parse_error\.101\] /);
          assert.match(reported[0], problem);
          assert.equal(await close(), 0);
        }));
  }
});

describe('the invoke key', () => {
  before(() => installRuntime('per-user', RUNTIME));

  /** The start's invoke key, as the page sent it with one of its calls. */
  function sentKey(relay) {
    const fromHeaders = endpointRequests(relay)
      .flatMap((request) => request.headers)
      .find(({ name }) => /^quorix-invoke-key$/i.test(name))?.value;
    const fromMessages = relay.messages.map((message) => JSON.parse(JSON.parse(message.json)).__QUORIX_KEY__);
    const key = fromHeaders ?? fromMessages.find(Boolean);
    assert.match(key ?? '', /^.{20}$/, 'a call carried the key');
    return key;
  }

  /** Whether page code finds the runtime's binding on its window, or on that of a frame it has just made. */
  function bindingInReach(page) {
    return page.evaluate((name) => {
      const frame = document.createElement('iframe');
      document.body.append(frame);
      const found = { page: name in window, newFrame: name in frame.contentWindow };
      frame.remove();
      return found;
    }, POST_BINDING);
  }

  const TRANSPORTS = [
    { name: 'the invoke endpoint', headers: {}, byMessage: false },
    { name: 'web messages, once the invoke endpoint has failed',
      headers: { 'Content-Security-Policy': FALLBACK_POLICY }, byMessage: true },
  ];

  for (const { name, headers, byMessage } of TRANSPORTS) {
    test(`page code that hooks what the bridge uses never sees the invoke key: ${name}`, TIMEOUT, () =>
      withClient({ page: 'startup.html', headers }, async ({ relay, client, close }) => {
        await reports.collect(['rendered'], client);
        await installKeyHooks(relay.page);
        const outcomes = await relay.page.evaluate(() => {
          const bridge = window.__QUORIX_BRIDGE__;
          const settle = (promise) => promise.then(() => 'fulfilled', () => 'rejected');
          const payload = { title: 'x', map: new Map([['a', 1]]), bytes: new Uint8Array([1, 2]) };
          return Promise.all([
            settle(bridge.invoke('plugin:window|set_title', payload, { headers: { 'X-Extra': 'v' } })),
            settle(bridge.invoke('plugin:window|set_title', new Uint8Array([1]))),
            settle(bridge.invoke('erp_sync_ledger', { ledger: 'x' })),
          ]);
        });
        assert.deepEqual(outcomes, ['rejected', 'rejected', 'rejected']);
        assert.equal(relay.messages.length > 0, byMessage, 'the calls went by web message only where they had to');
        const { fired, sawKey } = await keyHookReport(relay.page, sentKey(relay));
        assert.deepEqual(sawKey, [], 'hooks that saw the key');
        for (const hook of ['JSON.stringify', 'Object.prototype.toJSON', 'Object.prototype.__QUORIX_SERIALIZE__']) {
          assert.ok(fired.includes(hook), `the ${hook} hook ran: ${fired}`);
        }
        assert.deepEqual(await bindingInReach(relay.page), { page: false, newFrame: false },
          'the binding that web messages go through is out of page code’s reach');
        assert.equal(await close(), 0);
      }));
  }
});

describe('a front end that cannot be reached', () => {
  before(() => installRuntime('per-user', RUNTIME));

  /** Waits for the client's own page to be shown for the `count`th time, and returns its text in the engine. */
  async function ownPage(relay, count) {
    await waitFor(() => relay.callsTo('ICoreWebView2::NavigateToString').length >= count, 'the client’s page', 120000);
    const { html } = relay.callsTo('ICoreWebView2::NavigateToString')[count - 1].args;
    assert.ok(html.includes(`${APP_ORIGIN}/`), 'the page names the address it tried');
    await waitFor(async () => (await relay.page.textContent('body').catch(() => '')).includes(APP_ORIGIN),
      'the page in the engine');
    return relay.page.textContent('body');
  }

  /** The client's pages from a string, shown or refused, in order. */
  function pagesFromStrings(relay) {
    return relay.callsTo('ICoreWebView2::NavigateToString');
  }

  /** Runs `body` with the front end's server down, serving again afterwards whatever happens. */
  async function withServerDown(body) {
    await appServer.close();
    try {
      await body();
    } finally {
      await appServer.listen();
    }
  }

  test('an address too long for the whole page: the page shows it cut, the attempts go to it whole without its user name',
    TIMEOUT, () => withServerDown(() => withClient({ page: 'startup.html' }, async ({ relay, close }) => {
      await ownPage(relay, 1);
      // With the address whole in its link, the page would be beyond the runtime's limit.
      const address = `${APP_ORIGIN}/orders?${'q'.repeat(1200 * 1024)}`;
      const longPage = () => pagesFromStrings(relay).find((call) => call.refused || call.args.html.includes('/orders?q'));
      // The client's own attempts at the start address may cancel the navigation: it is
      // asked for again until a page for it comes.
      for (let tries = 0; !longPage() && tries < 12; tries++) {
        await relay.page.evaluate((url) => location.assign(url), address.replace('//', '//someone:secret@'))
          .catch(() => {});
        await waitFor(longPage, 'the page for the long address', 10000).catch(() => {});
      }
      const page = longPage();
      assert.ok(page, 'a page for the long address');
      assert.equal(page.refused, undefined, `a page the runtime takes (${page.args.bytes} bytes)`);
      assert.ok(page.args.html.includes(`<code>${address.slice(0, 300)}\u2026</code>`), 'the address cut for display');
      assert.ok(!page.args.html.includes('secret'), 'no password shown');
      await waitFor(async () => (await relay.page.textContent('body').catch(() => '')).includes('\u2026'),
        'the page in the engine');
      assert.equal(await relay.page.isVisible('#retry'), false, 'no button that could only blank the window');
      await waitFor(() => relay.callsTo('ICoreWebView2::Navigate').some((call) => call.args.uri === address),
        'an attempt at the whole address without its user name', 120000);
      assert.deepEqual(pagesFromStrings(relay).filter((call) => call.refused), [], 'no page refused');
      assert.equal(await close(), 0);
    })));

  test('the runtime refuses the client’s page once: the smallest page shows instead, and the attempts go on',
    TIMEOUT, () => withServerDown(() => withClient({ injections: [{ method: 'ICoreWebView2::NavigateToString', times: 1 }] },
      async ({ relay, close }) => {
        await waitFor(() => pagesFromStrings(relay).length >= 2, 'a second page', 120000);
        const [refused, shown] = pagesFromStrings(relay);
        assert.ok(refused.injected, 'the first page was refused');
        assert.equal(shown.injected, undefined);
        assert.ok(shown.args.html.includes(`<code>${APP_ORIGIN}/</code>`), 'the address shown');
        assert.ok(shown.args.html.includes('href=""'), 'without the link, the smallest page');
        await waitFor(() => relay.callsTo('ICoreWebView2::Navigate').length >= 2, 'an attempt by itself', 120000);
        assert.equal(await close(), 0);
      })));

  test('the client’s page reads the asset protocol’s answer: its origin is opaque', TIMEOUT, () =>
    withServerDown(() => withClient({ page: 'startup.html' }, async ({ relay, close }) => {
      await ownPage(relay, 1);
      assert.deepEqual(await assetFromPage(relay),
        { read: { status: 500, body: 'asset not found: /app.js' }, allowed: 'null' });
      assert.equal(await close(), 0);
    })));

  test('the runtime refuses every page: its own error page stays and nothing is tried by itself', TIMEOUT, () =>
    withServerDown(() => withClient({ injections: [{ method: 'ICoreWebView2::NavigateToString' }] },
      async ({ relay, close }) => {
        await waitFor(() => pagesFromStrings(relay).length >= 2, 'the page and the smallest one', 120000);
        // A planned attempt would come 2 s after the failure; give it many times that.
        await new Promise((wake) => setTimeout(wake, 15000));
        assert.equal(relay.callsTo('ICoreWebView2::Navigate').length, 1, 'only the start’s navigation');
        assert.equal(pagesFromStrings(relay).length, 2, 'no page tried again by itself');
        assert.equal(await close(), 0);
      })));

  test('the client’s page while the server is down, and the front end by itself once it answers', TIMEOUT, async () => {
    await appServer.close();
    let serving = false;
    const serve = async () => {
      await appServer.listen();
      serving = true;
    };
    try {
      await withClient({ page: 'startup.html' }, async ({ relay, client, close }) => {
        assert.match(await ownPage(relay, 1), /Quorix[\s\S]*(Try again|Reintentar)/);
        await serve();
        await reports.collect(['rendered'], client, 90000);
        const tried = relay.callsTo('ICoreWebView2::Navigate').map((call) => call.args.uri);
        assert.ok(tried.length >= 2, 'tried again by itself');
        assert.deepEqual(new Set(tried), new Set([`${APP_ORIGIN}/`]), 'always the address that failed');

        // The server goes away while the client runs, and the user reloads (F5).
        await appServer.close();
        serving = false;
        await relay.page.reload().catch(() => {});
        await ownPage(relay, 2);
        await serve();
        await reports.collect(['rendered'], client, 90000);

        assert.equal(await close(), 0);
        assert.deepEqual(relay.otherPages, [], 'no new window');
      });
    } finally {
      if (!serving) await appServer.listen();
    }
  });
});

/**
 * The red, green and blue of the top left pixel the engine shows. A one-pixel PNG holds
 * them as they are whatever its row filter: each filter predicts from neighbours that a
 * lone pixel does not have, that is from zero.
 */
async function cornerPixel(page) {
  const png = await page.screenshot({ clip: { x: 0, y: 0, width: 1, height: 1 } });
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return [...inflateSync(Buffer.concat(chunks)).subarray(1, 4)];
}

describe('web-view settings that the main window leaves off', () => {
  before(() => installRuntime('per-user', RUNTIME));
  const program = SETTINGS_CLIENT;

  test('a background colour, private browsing and zoom keys: asked of the runtime and seen in the page', TIMEOUT,
    () => withClient({ program }, async ({ relay, client, close }) => {
      await reports.collect(['rendered'], client);
      assert.deepEqual(setTo(relay, 'ICoreWebView2Controller2::put_DefaultBackgroundColor'),
        { a: 255, r: 0x12, g: 0x34, b: 0x56 });
      assert.equal(setTo(relay, 'ICoreWebView2Settings::put_IsZoomControlEnabled'), true, 'zoom keys on');
      assert.equal(setTo(relay, 'ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled'), true);
      assert.equal(relay.callsTo('ICoreWebView2Environment::CreateCoreWebView2Controller').length, 0);
      assert.equal(relay.callsTo('ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions').length, 1,
        'the web view is created with the options');

      // A plain-text document paints no background of its own: the colour shows.
      await relay.page.goto(`${APP_ORIGIN}/tiny.txt`);
      assert.deepEqual(await cornerPixel(relay.page), [0x12, 0x34, 0x56]);

      // What the private web view stores stays in its own browsing context.
      await relay.page.evaluate(() => localStorage.setItem('quorix_private', 'stored'));
      const persistent = await relay.persistentContext.newPage();
      try {
        await persistent.goto(`${APP_ORIGIN}/tiny.txt`);
        assert.equal(await persistent.evaluate(() => localStorage.getItem('quorix_private')), null,
          'the user-data folder’s browsing context never sees it');
      } finally {
        await persistent.close();
      }
      assert.equal(await close(), 0);
    }));

  const refusals = [
    { method: 'ICoreWebView2Environment::QueryInterface(ICoreWebView2Environment10)', result: E_NOINTERFACE,
      reason: "private browsing setting: the WebView2 Runtime lacks ICoreWebView2Environment10" },
    { method: 'ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions', result: E_FAIL,
      reason: 'private browsing setting: ' },
    { method: 'ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled', result: E_FAIL,
      reason: 'private browsing setting: ' },
    { method: 'ICoreWebView2Controller::QueryInterface(ICoreWebView2Controller2)', result: E_NOINTERFACE,
      reason: 'background color setting: the WebView2 Runtime lacks ICoreWebView2Controller2' },
    { method: 'ICoreWebView2Controller2::put_DefaultBackgroundColor', result: E_FAIL,
      reason: 'background color setting: ' },
  ];
  for (const { method, result, reason } of refusals) {
    test(`${method} fails: status 101`, TIMEOUT, () =>
      expectStartFailure([{ method, result }],
        new RegExp(`^Failed to setup app: cannot apply the web view's ${reason}`), 0, program));
  }
});

describe('a page whose engine process failed', () => {
  before(() => installRuntime('per-user', RUNTIME));

  const LOGIN = 'quorix_login=kept'; // the cookie front_end.html sets
  const FRONT_END = `${APP_ORIGIN}/`;

  /**
   * Shows the front end, makes the runtime's process of `kind` fail, runs `check(relay)`
   * and then waits for the front end to be back by itself, still signed in: the cookie set
   * before the failure goes with its load again.
   */
  function failAndComeBack(kind, check) {
    return withClient({ page: 'front_end.html' }, async ({ relay, client, close }) => {
      assert.equal((await reports.collect(['front_end'], client, 90000)).front_end.href, FRONT_END);
      const before = appServer.requests.length;
      await relay.failProcess(kind);
      await check(relay);
      assert.equal((await reports.collect(['front_end'], client, 90000)).front_end.href, FRONT_END,
        'the front end is back by itself');
      const cookies = appServer.requests.slice(before).filter(([path]) => path === '/').map(([, cookie]) => cookie);
      assert.ok(cookies.length > 0 && (cookies[0] ?? '').includes(LOGIN), `still signed in: ${cookies}`);
      assert.equal(await close(), 0);
    });
  }

  /** The client's page says the page stopped, in the engine, and then the front end is loaded again. */
  async function pageStoppedThenReload(relay) {
    const stopped = () => relay.callsTo('ICoreWebView2::NavigateToString')
      .find((call) => /The Quorix ERP page stopped|se ha detenido/.test(call.args.html));
    await waitFor(stopped, 'the client’s page saying the page stopped', 60000);
    await waitFor(async () => /page stopped|se ha detenido/.test(await relay.page.textContent('body').catch(() => '')),
      'the client’s page in the engine', 60000).catch(() => {});
    const shownAt = relay.calls.indexOf(stopped());
    await waitFor(() => relay.calls.slice(shownAt).some((call) => call.method === 'ICoreWebView2::Navigate' &&
      call.args.uri === FRONT_END), 'the front end loaded again by itself', 60000);
  }

  test('the page’s render process exited: the client’s page, then the front end by itself', TIMEOUT, () =>
    failAndComeBack(PROCESS_FAILED.renderProcessExited, pageStoppedThenReload));

  test('the page’s render process hangs: the client’s page, then the front end by itself', TIMEOUT, () =>
    failAndComeBack(PROCESS_FAILED.renderProcessUnresponsive, pageStoppedThenReload));

  test('the browser process exited: the web view made anew with the same data and scripts, at the front end',
    TIMEOUT, () => failAndComeBack(PROCESS_FAILED.browserProcessExited, async (relay) => {
      const environments = () => relay.callsTo('CreateWebViewEnvironmentWithOptionsInternal');
      await waitFor(() => environments().length === 2, 'a second environment', 60000);
      const methods = relay.calls.map((call) => call.method);
      const closed = methods.indexOf('ICoreWebView2Controller::Close');
      assert.ok(closed >= 0 && closed < methods.lastIndexOf('CreateWebViewEnvironmentWithOptionsInternal'),
        'the dead controller closed before the environment is made anew');
      const [first, second] = environments();
      assert.deepEqual(second.args, first.args, 'the same data folder and options');
      await waitFor(() => relay.callsTo('ICoreWebView2::Navigate').length >= 2, 'the front end loaded', 60000);
      const scripts = relay.callsTo('ICoreWebView2::AddScriptToExecuteOnDocumentCreated').map((call) => call.args.script);
      assert.deepEqual(scripts.slice(scripts.length / 2), scripts.slice(0, scripts.length / 2), 'the same scripts');
      assert.equal(relay.callsTo('ICoreWebView2::Navigate').at(-1).args.uri, FRONT_END);
    }));
});

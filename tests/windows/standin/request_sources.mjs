// Which requests a WebView2 filter covers, carried out in the engine's DevTools
// interception. The runtime's old filter (AddWebResourceRequestedFilter) covers the main
// frame and the frames of its origin only; one with every request source kind
// (AddWebResourceRequestedFilterWithRequestSourceKinds) also covers frames of other
// origins and workers of every kind. The engine's own interception is not shaped like
// either:
// - the page's DevTools session pauses the requests of its frames that share its
//   process (frames of other origins on the same site among them) and of their
//   dedicated workers, whose requests carry the frame's id;
// - frames of other sites and service workers are targets of their own, reached only by
//   attaching to them (Target.setAutoAttach; the attached sessions are spoken to through
//   Target.sendMessageToTarget, as playwright-core hands out no flat child sessions).
// So a request the page's session paused is told apart by the page's own Network
// events: the engine reports each request of a frame there (with the frame and its
// document) and each CORS preflight (naming the request it is for), while a dedicated
// worker's requests are reported to the worker's own target only.

/** COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL. */
export const ALL_SOURCE_KINDS = 0xffffffff;

/** What a filter covers. */
export const Coverage = Object.freeze({
  /** The old filter: the main frame's requests and those of frames of its origin. */
  documentsOfItsOrigin: 'documents of its origin',
  /** Every frame's and every worker's requests. */
  everySource: 'every source',
});

/** Whether `url` matches a WebView2 filter, whose `*` stands for any run of characters. */
export function filterMatches(pattern, url) {
  const escaped = pattern.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${escaped.join('.*')}$`, 's').test(url);
}

/**
 * The engine's interception for the filters the client added: the page's session and
 * every target attached to it pause the requests that any filter's pattern matches; a
 * paused request is handed to `onPaused(event, session)` when a filter covers it and
 * goes on to the network when none does.
 */
export class RequestSources {
  /**
   * @param {object} pageSession the page's DevTools session (playwright-core CDPSession)
   * @param {(event: object, session: {send: Function}) => void} onPaused
   * @param {(error: string) => void} onError
   */
  constructor(pageSession, onPaused, onError) {
    this.page = pageSession;
    this.onPaused = onPaused;
    this.onError = onError;
    /** {urlPattern, coverage} for every filter added. */
    this.filters = [];
    /** Attached targets: sessionId -> {send}. */
    this.targets = new Map();
    this.attaching = false;
    this.nextMessage = 1;
    /** Commands sent to attached targets, waiting for their answer: id -> {resolve, reject}. */
    this.answers = new Map();
    /** The page's Network reports of the requests an old filter matches, until they end: requestId -> event. */
    this.reported = new Map();
    /** Reports waited for: requestId -> resolve. */
    this.awaitingReport = new Map();
    this.pageView = { send: (method, params) => this.page.send(method, params) };
    this.page.on('Fetch.requestPaused', (event) => this.pausedInPage(event).catch((error) => this.onError(String(error))));
    this.page.on('Network.requestWillBeSent', (event) => this.reportedInPage(event));
    for (const ended of ['Network.loadingFinished', 'Network.loadingFailed']) {
      this.page.on(ended, ({ requestId }) => this.reported.delete(requestId));
    }
    this.page.on('Target.attachedToTarget', (event) => this.attached(event));
    this.page.on('Target.detachedFromTarget', ({ sessionId }) => this.targets.delete(sessionId));
    this.page.on('Target.receivedMessageFromTarget', (event) => this.fromTarget(event));
  }

  /** Adds a filter; requests it covers are paused from now on. */
  async add(urlPattern, coverage) {
    if (this.filters.length === 0) await this.page.send('Network.enable');
    this.filters.push({ urlPattern, coverage });
    const patterns = this.patterns();
    await this.page.send('Fetch.enable', { patterns });
    for (const target of this.targets.values()) await target.send('Fetch.enable', { patterns });
    if (coverage === Coverage.everySource && !this.attaching) {
      this.attaching = true;
      // Every new frame of another site and every worker waits until its requests are
      // paused too.
      await this.page.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: true, flatten: false });
    }
  }

  patterns() {
    return this.filters.map(({ urlPattern }) => ({ urlPattern, requestStage: 'Request' }));
  }

  /** Whether a filter of `coverage` matches `url`. */
  covered(url, coverage) {
    return this.filters.some((filter) => filter.coverage === coverage && filterMatches(filter.urlPattern, url));
  }

  /** A target of its own (a frame of another site, a worker): every request a filter matches is covered. */
  async attached({ sessionId, targetInfo }) {
    const target = { send: (method, params) => this.sendToTarget(sessionId, method, params) };
    this.targets.set(sessionId, target);
    try {
      // A dedicated worker's requests are paused in its frame's session; it has no Fetch domain.
      if (targetInfo.type !== 'worker') await target.send('Fetch.enable', { patterns: this.patterns() });
      await target.send('Runtime.runIfWaitingForDebugger', {});
    } catch (error) {
      // A target that has gone meanwhile makes no request.
      if (this.targets.has(sessionId)) this.onError(`${targetInfo.type} ${targetInfo.url}: ${error}`);
    }
  }

  sendToTarget(sessionId, method, params) {
    const id = this.nextMessage++;
    const answered = new Promise((resolve, reject) => this.answers.set(id, { resolve, reject }));
    this.page.send('Target.sendMessageToTarget', { sessionId, message: JSON.stringify({ id, method, params }) })
      .catch((error) => this.answers.get(id)?.reject(error));
    return answered.finally(() => this.answers.delete(id));
  }

  fromTarget({ sessionId, message }) {
    const parsed = JSON.parse(message);
    if (parsed.id !== undefined) {
      const waiting = this.answers.get(parsed.id);
      if (parsed.error) waiting?.reject(new Error(`${parsed.error.message} (${parsed.error.code})`));
      else waiting?.resolve(parsed.result);
    } else if (parsed.method === 'Fetch.requestPaused' && this.targets.has(sessionId)) {
      const target = this.targets.get(sessionId);
      const covered = this.covered(parsed.params.request.url, Coverage.everySource);
      if (covered) this.onPaused(parsed.params, target);
      else target.send('Fetch.continueRequest', { requestId: parsed.params.requestId }).catch(() => {});
    }
  }

  reportedInPage(event) {
    if (!this.covered(event.request.url, Coverage.documentsOfItsOrigin)) return;
    this.reported.set(event.requestId, event);
    this.awaitingReport.get(event.requestId)?.(event);
    this.awaitingReport.delete(event.requestId);
  }

  /** The page's Network report of `requestId`, once it comes. */
  nextReport(requestId) {
    const report = this.reported.get(requestId);
    if (report) return Promise.resolve(report);
    return new Promise((resolve) => this.awaitingReport.set(requestId, resolve));
  }

  /**
   * The page's Network report of request `requestId` that a document's script made, or
   * null when there is none (a dedicated worker's request): the report leaves the
   * document's process before the request does, so once a command has gone to that
   * process and back, it has come if it ever will.
   */
  async scriptReportOf(requestId) {
    if (this.reported.has(requestId)) return this.reported.get(requestId);
    const report = await Promise.race([
      this.nextReport(requestId),
      this.page.send('Runtime.evaluate', { expression: '0' }).then(() => this.reported.get(requestId) ?? null),
    ]);
    this.awaitingReport.delete(requestId);
    return report;
  }

  async pausedInPage(event) {
    const { requestId, request } = event;
    if (this.covered(request.url, Coverage.everySource) || (await this.coveredByOldFilter(event))) {
      this.onPaused(event, this.pageView);
    } else {
      // The runtime's filter does not see it: it goes to the network.
      await this.page.send('Fetch.continueRequest', { requestId }).catch(() => {});
    }
  }

  /** Whether the old filter covers a request that the page's session paused. */
  async coveredByOldFilter({ request, resourceType, networkId, frameId }) {
    if (!this.covered(request.url, Coverage.documentsOfItsOrigin)) return false;
    const { frameTree } = await this.page.send('Page.getFrameTree');
    const topOrigin = frameTree.frame.securityOrigin;
    // A navigation of the main frame, or of a frame to a document of its origin.
    if (resourceType === 'Document') return frameId === frameTree.frame.id || originOf(request.url) === topOrigin;
    // A CORS preflight (no script can set Access-Control-Request-Method) is the network
    // stack's, reported by it with the request it is for: it goes where that request goes.
    const preflight = request.method === 'OPTIONS' &&
      Object.keys(request.headers).some((name) => name.toLowerCase() === 'access-control-request-method');
    const scriptRequest = preflight ? (await this.nextReport(networkId)).initiator?.requestId : networkId;
    const report = await this.scriptReportOf(scriptRequest);
    // Not reported in the page: a dedicated worker's request.
    if (!report?.frameId) return false;
    if (report.frameId === frameTree.frame.id) return true;
    return findFrame(frameTree, report.frameId)?.securityOrigin === topOrigin;
  }
}

function findFrame(tree, frameId) {
  if (tree.frame.id === frameId) return tree.frame;
  for (const child of tree.childFrames ?? []) {
    const found = findFrame(child, frameId);
    if (found) return found;
  }
  return null;
}

function originOf(url) {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

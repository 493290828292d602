"""What the end-to-end tests and the benchmarks share: loopback servers for the test
pages, and starts of the client (or another program) on a virtual display."""

import collections
import http.cookies
import http.server
import json
import os
import queue
import secrets
import subprocess
import tempfile
import threading
import time

import desktop

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
# The application origin compiled into the e2e client, and another origin: the same host,
# the next port. Fixed ports: the tests run in a network namespace of their own
# (scripts/private-network), where no other program can hold them.
APP_PORT = 4011
REMOTE_PORT = 4012
TITLE = "Quorix"
REPORT_TIMEOUT = 30  # seconds for one probe to report
EXIT_TIMEOUT = 30
# Lets a page reach only its own origin: the invoke endpoint (ipc:) is blocked, so the
# bridge falls back to web messages.
FALLBACK_POLICY = "default-src 'self' 'unsafe-inline'"


START_COOKIE = "quorix_test_start"


def start_reports(*servers):
    """A queue of its own for the reports of the start about to begin, which `servers`
    deliver to it from now on. Every response of theirs gives the page the start's token
    (an HttpOnly session cookie, which the page's POST /report carries back), and a report
    with another token or none is dropped: a report that one start's page sends late can
    never answer a later start's collect."""
    reports = queue.Queue()
    token = secrets.token_hex(16)
    for server in servers:
        server.receive_reports(token, reports)
    return reports


class Route(collections.namedtuple("Route", "page headers status delay", defaults=({}, 200, 0))):
    """What a test server answers for a path: the file `page` of pages/, with its extra
    response `headers` and HTTP `status`, after `delay` seconds. A plain (page, headers)
    pair is a route too."""

    __slots__ = ()


class TestServer:
    """A loopback HTTP server for the test pages: a path of `routes` serves its route, any
    other path the file of that name in pages/, and POST /report collects a probe's
    outcome into `reports` as (name, value, arrival time), or into the queue of the start
    that `start_reports` began."""

    def __init__(self, port, reports=None):
        self.routes = {}  # path -> Route, or (file name in pages/, extra response headers)
        self.requests = []  # (path, Cookie header) of every GET
        self._receiver = (None, reports)  # (start token, queue); replaced whole, read once per request
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append((self.path, self.headers.get("Cookie")))
                route = Route(*server.routes.get(self.path, (self.path.lstrip("/"),)))
                time.sleep(route.delay)
                path = os.path.join(PAGES, os.path.basename(route.page))
                if not os.path.isfile(path):
                    return self._send(404, b"not found", {"Content-Type": "text/plain"})
                with open(path, "rb") as page:
                    body = page.read()
                kind = {".html": "text/html", ".js": "text/javascript"}.get(os.path.splitext(path)[1], "text/plain")
                self._send(route.status, body,
                           {"Content-Type": f"{kind}; charset=utf-8", "Cache-Control": "no-store", **route.headers})

            def do_POST(self):
                token, reports = server._receiver
                length = int(self.headers.get("Content-Length", "0"))
                report = json.loads(self.rfile.read(length))
                start = http.cookies.SimpleCookie(self.headers.get("Cookie", "")).get(START_COOKIE)
                if reports is not None and (token is None or (start is not None and start.value == token)):
                    reports.put((report["name"], report["value"], time.monotonic()))
                self._send(204, b"", {})

            def _send(self, status, body, headers):
                self.send_response(status)
                for name, value in headers.items():
                    self.send_header(name, value)
                token, _ = server._receiver
                if token is not None:
                    self.send_header("Set-Cookie", f"{START_COOKIE}={token}; Path=/; HttpOnly; SameSite=Lax")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def receive_reports(self, token, reports):
        """Delivers from now on only the reports that carry `token`, into `reports`."""
        self._receiver = (token, reports)

    def stop(self):
        self._server.shutdown()
        self._server.server_close()


class ClientRun:
    """One start of a web-view program (the client) on a display with its own
    browsing-data home, collecting the page's reports until the window is closed."""

    def __init__(self, command, display, data_home, reports, title=TITLE, env=None):
        self._display = display
        self._reports = reports
        self._waiting = {}  # name -> deque of (value, arrival time) not yet collected
        self._stderr = tempfile.TemporaryFile()
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            command, stdout=subprocess.DEVNULL, stderr=self._stderr, start_new_session=True,
            env={**os.environ, "DISPLAY": display.name, "XDG_DATA_HOME": data_home, **(env or {})})
        try:
            self.window = desktop.wait_for_window(display.name, title, REPORT_TIMEOUT, self.process)
        except Exception:
            self._stop()
            raise
        if self.window is None:
            self._stop()
            raise AssertionError(f"{command[0]} opened no window titled {title!r}: {self.stderr()}")

    def collect(self, *names, timeout=REPORT_TIMEOUT):
        """The reports named `names`, in any order; fails on a page error or time-out."""
        return {name: value for name, (value, _) in self.collect_timed(*names, timeout=timeout).items()}

    def collect_timed(self, *names, timeout=REPORT_TIMEOUT):
        """Like `collect`, with each report's arrival time (time.monotonic) beside its value;
        each report may take `timeout` seconds. Reports of other names wait, in order of
        arrival, for the collect that asks for them: a page that runs twice (a reload)
        sends some reports twice, and input may be reported before the test asks."""
        found = {}
        for name in names:
            if self._waiting.get(name):
                found[name] = self._waiting[name].popleft()
        while len(found) < len(names):
            try:
                name, value, arrived = self._reports.get(timeout=timeout)
            except queue.Empty:
                raise AssertionError(f"no report among {names} within {timeout} s (have {sorted(found)})")
            if name == "error":
                raise AssertionError(f"the page failed: {value}")
            if name in names and name not in found:
                found[name] = (value, arrived)
            else:
                self._waiting.setdefault(name, collections.deque()).append((value, arrived))
        return found

    def shown_text(self, expected, timeout=REPORT_TIMEOUT):
        """The text the window shows, read as a user copies it (Ctrl+A, Ctrl+C), once it
        holds `expected`; fails with what it shows after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            text = desktop.copy_text(self._display.name, self.window)
            if expected in text:
                return text
            if time.monotonic() > deadline:
                raise AssertionError(f"the window did not show {expected!r} within {timeout} s; it shows {text!r}")
            time.sleep(0.5)

    def close(self):
        """Closes the window with a real close request and returns the exit status."""
        try:
            desktop.request_close(self._display.name, self.window)
            status = self.process.wait(timeout=EXIT_TIMEOUT)
            desktop.wait_for_session_end(self.process.pid)
            return status
        finally:
            self._stop()

    def _stop(self):
        # The client and the engine's processes it started, which share its session.
        desktop.stop(self.process)

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")



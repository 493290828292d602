"""End-to-end tests of the real client: the executable built with the `e2e` preset, which
loads http://127.0.0.1:4011/, runs on a virtual X server against loopback test servers,
in a network namespace of its own where those ports are the tests' alone.
Page code exercises the bridge and posts each probe's outcome to /report. Three test
programs run beside the client and are looked for next to it: quorix_scheme_probe (the
GTK backend's custom-protocol layer on its own), quorix_settings_client (the client with
zoom keys, a background colour and private browsing) and quorix_drag_source (a file to drag onto the
client); a GIO module, quorix_test_network_monitor, is looked for in gio-modules/
next to it (the network's return, unreachable.py); build them with the client:
`cmake --build --preset e2e --target quorix quorix_scheme_probe quorix_settings_client quorix_drag_source quorix_test_network_monitor`.

usage: scripts/private-network python3 tests/e2e/e2e.py CLIENT"""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import desktop  # noqa: E402
import downloads  # noqa: E402
import permissions  # noqa: E402
import popups  # noqa: E402
import real_input  # noqa: E402
import recovery  # noqa: E402
import unreachable  # noqa: E402
from harness import (APP_PORT, EXIT_TIMEOUT, FALLBACK_POLICY, REMOTE_PORT, TITLE, ClientRun, Route,  # noqa: E402
                     TestServer, start_reports)

CLIENT = None  # set from the command line


class ClientTest(unittest.TestCase):
    """Shared environment: a virtual display, the two servers and one data home per class;
    the reports of each start are its own."""

    @classmethod
    def setUpClass(cls):
        # Each part is undone even when a later one cannot start (a port in use, say).
        cls.display = desktop.VirtualDisplay().__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.app_server = TestServer(APP_PORT)
        cls.addClassCleanup(cls.app_server.stop)
        cls.remote_server = TestServer(REMOTE_PORT)
        cls.addClassCleanup(cls.remote_server.stop)
        cls.data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.data_home.cleanup)

    def start(self, front_page, headers=None, status=200):
        self.app_server.routes["/"] = Route(front_page, headers or {}, status)
        return self.run_program([CLIENT])

    def start_helper(self, name, *arguments, title=TITLE):
        """Starts one of the test programs built next to the client (tests/e2e/CMakeLists.txt)."""
        return self.run_program([helper(name), *arguments], title)

    def run_program(self, command, title=TITLE):
        reports = start_reports(self.app_server, self.remote_server)
        return ClientRun(command, self.display, self.data_home.name, reports, title)


def helper(name):
    """The path of a test program built next to the client; fails when it was not built."""
    path = os.path.join(os.path.dirname(CLIENT), name)
    if not os.path.isfile(path):
        raise AssertionError(f"{path} is missing: build it with `cmake --build --preset e2e --target {name}`")
    return path


def acl(command):
    return f"Command {command} not allowed by ACL"


def not_found(command):
    return f"Command {command} not found"


class ClientEndToEnd(ClientTest):
    """Two starts sharing one browsing-data home: the first at the application origin
    over the custom protocol, the second with the invoke endpoint blocked."""

    def test_1_first_start_at_the_application_origin(self):
        run = self.start("local.html")
        found = run.collect("calls", "asset", "wrong_key", "link", "stored", "remote_calls")
        status = run.close()

        with self.subTest("bridge calls from the application origin"):
            self.assertTrue(found["calls"]["host"], "the host marker global is true in the host")
            self.assertEqual(found["calls"]["facility"], {"refused": acl("plugin:window|set_title")})
            self.assertEqual(found["calls"]["application"], {"refused": not_found("erp_sync_ledger")},
                             "an application command from the local origin reaches the (empty) handler")
            self.assertEqual(found["calls"]["fallback_warnings"], 0,
                             "both calls went over the custom protocol: neither fell back to web messages")
        with self.subTest("the same calls after navigating to another origin"):
            self.assertEqual(found["remote_calls"]["facility"], {"refused": acl("plugin:window|set_title")})
            self.assertEqual(found["remote_calls"]["application"], {"refused": acl("erp_sync_ledger")},
                             "an application command from a remote origin needs a grant")
        with self.subTest("internal asset protocol"):
            self.assertEqual(found["asset"]["status"], 500)
            self.assertEqual(found["asset"]["type"], "text/plain")
            self.assertTrue(found["asset"]["body"].startswith("asset not found: "), found["asset"]["body"])
        with self.subTest("a wrong invoke key gets no answer, and its request is finished"):
            self.assertEqual(found["wrong_key"], "failed without a response")
            dropped = [line for line in run.stderr().splitlines() if "invoke key" in line.lower()]
            self.assertEqual(len(dropped), 1, f"one line on standard error per dropped call: {run.stderr()!r}")
        with self.subTest("a click on an external link is taken from the web view"):
            self.assertIs(found["link"]["prevented"], True)
            self.assertEqual(found["link"]["still_here"], f"http://127.0.0.1:{APP_PORT}/")
            self.assertNotIn("/opened", [path for path, _ in self.remote_server.requests])
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())

    def test_2_second_start_with_the_invoke_endpoint_blocked(self):
        run = self.start("fallback.html", {"Content-Security-Policy": FALLBACK_POLICY})
        found = run.collect("kept", "fallback_calls")
        status = run.close()

        with self.subTest("local storage and cookies survive a restart"):
            self.assertEqual(found["kept"]["local_storage"], "remembered")
            self.assertIn("quorix_e2e=remembered", found["kept"]["cookie"])
            front_requests = [cookie for path, cookie in self.app_server.requests if path == "/"]
            self.assertIn("quorix_e2e=remembered", front_requests[-1] or "", "the cookie is sent with the page request")
        with self.subTest("calls go by web message when the endpoint is blocked"):
            calls = found["fallback_calls"]
            endpoint_attempts = [uri for uri in calls["blocked"] if uri.startswith("ipc:")]
            self.assertEqual(len(endpoint_attempts), 1,
                             "only the first call tries the endpoint; after its failure every call goes by web message")
            self.assertEqual(calls["fallback_warnings"], 1)
            self.assertEqual(calls["facility"], {"refused": acl("plugin:window|set_title")})
            self.assertEqual(calls["application"], {"refused": not_found("erp_sync_ledger")})
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())


class MessageSenders(ClientTest):
    """Web messages reach the host from the top document alone, which the host names as
    their sender: a frame of another origin, and the about:blank frame inside it, post
    every way they have, and the host never hears of it. A posted value that is not a
    string is no call, and the page's console is told. The host answers each message
    that is no call with one console error in the top document (pages/message_senders.html)."""

    NOT_AN_OBJECT = "invalid web message: not a JSON object"
    NOT_A_STRING = "invalid web message: not a string"

    def test_only_the_top_document_posts_to_the_host(self):
        run = self.start("message_senders.html")
        found = run.collect("message_senders")
        status = run.close()

        senders = found["message_senders"]
        with self.subTest("the frame posted through its own `ipc` global"):
            self.assertEqual(senders["frame_routes"]["ipc"], "posted", senders["frame_routes"])
        with self.subTest("the host answered the top document's own messages, and nothing of the frames"):
            self.assertEqual(senders["answers"], [self.NOT_AN_OBJECT, self.NOT_A_STRING, self.NOT_AN_OBJECT],
                             f"what the frames did: {senders['frame_routes']}")
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())


class FrontEndErrorPages(ClientTest):
    """An HTTP error page that the front end's own server sends is shown as it is: the
    server answered, so the client's page for an unreachable front end must not stand in
    for it."""

    STATUSES = (404, 500, 503)
    PAGE_TEXT = "The front end's own error page"
    CLIENT_PAGE_TEXTS = ("Try again", "Reintentar")

    def test_the_servers_error_page_is_shown_as_it_is(self):
        for status in self.STATUSES:
            with self.subTest(status=status):
                run = self.start("server_error.html", status=status)
                try:
                    found = run.collect("server_error_page")
                    text = run.shown_text(self.PAGE_TEXT)
                finally:
                    exit_status = run.close()
                self.assertEqual(found["server_error_page"], {"href": f"http://127.0.0.1:{APP_PORT}/"})
                for client_text in self.CLIENT_PAGE_TEXTS:
                    self.assertNotIn(client_text, text, "the client's own page stood in for the server's")
                self.assertEqual(exit_status, 0, run.stderr())


def memory_mib(pid, field="VmRSS"):
    """A memory figure of process `pid` in MiB: its resident memory, or its peak ("VmHWM")."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    raise AssertionError(f"no {field} for process {pid}")


# The host's refusals of a request body past its limit, and of one while others fill its
# budget (shell/request_body.hpp).
BODY_TOO_LARGE = "request body too large"
BODIES_OVER_BUDGET = "too many request bodies in flight, try again later"


def refused(text):
    """A call outcome the page reports as a count key: the refusal, as compact JSON."""
    return json.dumps({"refused": text}, separators=(",", ":"))


class HostilePage(ClientTest):
    """A page that attacks the bridge (pages/hostile.html): the client must answer what it
    should, drop what it should, stay responsive and give its memory back."""

    FLOOD = 10000
    GUESSES = 100
    MEMORY_SLACK_MIB = 48  # allocator caches and the engine's own buffers
    MEMORY_SETTLE_SECONDS = 60
    BODIES_TIMEOUT = 300

    def test_hostile_page(self):
        run = self.start("hostile.html")
        found = run.collect("baseline")
        before = memory_mib(run.process.pid)
        found.update(run.collect("flood", "guessed_keys", "malformed", "oversized_call"))
        # Some hundreds of MiB of bodies cross from the page to the host: minutes on a loaded machine.
        found.update(run.collect("oversized_bodies", timeout=self.BODIES_TIMEOUT))
        found.update(run.collect("channels", "after_reload"))
        # The engine's own allocator hands freed memory back on its own schedule, some
        # seconds after the frees; a leak never comes back at all.
        deadline = time.monotonic() + self.MEMORY_SETTLE_SECONDS
        while (after := memory_mib(run.process.pid)) >= before + self.MEMORY_SLACK_MIB and time.monotonic() < deadline:
            time.sleep(0.5)
        peak = memory_mib(run.process.pid, "VmHWM")
        status = run.close()
        print(f"\nhostile page: client memory {before:.1f} MiB before the flood, peak {peak:.1f} MiB, "
              f"{after:.1f} MiB after; flood {found['flood']['ms']} ms; malformed messages "
              f"{found['malformed']['ms']} ms; {found['after_reload']['missing_callback_warnings']} replies reached the "
              f"page reloaded the {found['after_reload']['reloads']}. time and found no callback; "
              f"answer after reload {found['after_reload']['answer_ms']} ms",
              file=sys.stderr)

        with self.subTest("every call of the flood is refused"):
            self.assertEqual(found["flood"]["outcomes"], {refused(acl("plugin:window|set_title")): self.FLOOD})
        with self.subTest("guessed invoke keys get no answer and one line each on standard error"):
            self.assertEqual(found["guessed_keys"]["answers"], [])
            dropped = [line for line in run.stderr().splitlines() if "invoke key did not match" in line]
            self.assertEqual(len(dropped), 2 * self.GUESSES + 4, "every guess and the four oversized calls")
        with self.subTest("each malformed web message gets exactly one short console error"):
            malformed = found["malformed"]
            self.assertTrue(malformed["all_answered"], malformed)
            self.assertEqual(malformed["console_errors"], malformed["sent"])
            self.assertLess(malformed["longest_error"], 1024, "a report never quotes a whole oversized message")
        with self.subTest("oversized calls with a guessed key are dropped, wherever their bulk is"):
            self.assertEqual(found["oversized_call"]["answers"], [])
        with self.subTest("call bodies past the host's limit are refused with a text the page reads"):
            bodies = found["oversized_bodies"]
            self.assertEqual(bodies["half"], {"refused": acl("plugin:window|set_title")}, "half the limit is read")
            self.assertEqual(bodies["past"], {"refused": BODY_TOO_LARGE})
            refusals = {refused(BODY_TOO_LARGE), refused(BODIES_OVER_BUDGET)}
            self.assertEqual(sum(bodies["at_once"].values()), 4)
            self.assertLessEqual(set(bodies["at_once"]), refusals, bodies["at_once"])
            statuses = {json.dumps({"status": status, "type": "text/plain"}, separators=(",", ":")) for status in (413, 503)}
            self.assertEqual(sum(bodies["responses"].values()), 5)
            self.assertLessEqual(set(bodies["responses"]), statuses, bodies["responses"])
        with self.subTest("channels opened and dropped"):
            self.assertEqual(found["channels"]["with_channels"], {refused(acl("plugin:window|set_title")): 100})
            self.assertEqual(found["channels"]["fetches"],
                             {refused("data not found"): 100, refused("missing channel id header"): 2})
        with self.subTest("replies to the document before a reload reach no callback of the new one"):
            after_reload = found["after_reload"]
            self.assertGreater(after_reload["missing_callback_warnings"], 0,
                               "some replies to the first document must arrive after the reload, or nothing was tested")
            self.assertEqual(after_reload["stray_callbacks"], 0)
            self.assertEqual(after_reload["answer"], {"refused": acl("plugin:window|set_title")},
                             "the client still answers an ordinary call")
        with self.subTest("memory returns near its level before the flood"):
            self.assertLess(after, before + self.MEMORY_SLACK_MIB, f"before {before:.1f} MiB, after {after:.1f} MiB")
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())


class SchemeRequestsOnGtk(ClientTest):
    """The GTK backend's custom-protocol layer on its own (quorix_scheme_probe), with
    handlers that fail in the ways the client's own are guarded against: every request
    is finished, with a response or as a failed load, whichever thread drops or answers it;
    and a handler sees the whole body, from one byte to several mebibytes."""

    def test_every_request_is_finished(self):
        run = self.start_helper("quorix_scheme_probe", f"http://127.0.0.1:{APP_PORT}/scheme_probe.html")
        found = run.collect("scheme")
        status = run.close()

        internal_error = {"status": 500, "body": "internal error"}
        failed = "failed without a response"
        self.assertEqual(found["scheme"], {
            "fault": internal_error,
            "fault_with_body": internal_error,
            "dropped": failed,
            "dropped_with_body": failed,
            "worker": {"status": 200, "body": "from a worker"},
            "dropped_on_worker": failed,
            "echo": {"1": "whole", "4096": "whole", "4097": "whole", "65536": "whole", "65537": "whole", "3145735": "whole"},
        })
        self.assertEqual(status, 0, run.stderr())


class BlobBodies(ClientTest):
    """Bodies backed by a Blob, which WebKitGTK's custom-protocol layer crashes on when the
    host asks for them (pages/blob_bodies.html): the client answers every request that does
    not carry the run's invoke key by its head alone, the bridge sends only text and bytes
    with the key whatever the page hooks, and the client stays up."""

    def test_the_client_survives_blob_bodies(self):
        run = self.start("blob_bodies.html")
        found = run.collect("blob_bodies")
        status = run.close()

        missing_key = {"status": 500, "body": "missing Quorix-Invoke-Key header"}
        not_encoded = {"refused": "TypeError: the call payload could not be encoded as text or bytes"}
        self.assertEqual(found["blob_bodies"], {
            "no_key": missing_key,
            "no_key_form": missing_key,
            "no_key_xhr": missing_key,
            "no_key_worker": missing_key,
            "guessed_key": "failed without a response",
            "asset": {"status": 500, "body": "asset not found: /index.html"},
            "encoder_returns_blob": not_encoded,
            "blob_passed_as_bytes": not_encoded,
            "after": {"refused": acl("plugin:window|set_title")},
        })
        self.assertEqual(status, 0, run.stderr())


class InputFromTheDesktop(ClientTest):
    """Real input through the X server: Ctrl with the wheel and the zoom keys reaches the
    page and zooms nothing; a file dragged from another program onto the window is
    refused before the page sees anything of it."""

    ZOOM_KEYS = ("equal", "minus", "0", "KP_Add")
    ZOOM_INPUT_ROUNDS = 3

    def send_zoom_input(self, run, desktop_input):
        """Ctrl with the wheel and the zoom keys, sent again while the page has not seen it
        all: on a loaded machine the X server may hand over the first events before the
        engine listens. Input the host swallows never arrives, however often it is sent."""
        for round_left in reversed(range(self.ZOOM_INPUT_ROUNDS)):
            with desktop_input.held("Control_L"):
                desktop_input.click(4)  # the wheel, one step up
                desktop_input.click(5)  # and one down
                for key in self.ZOOM_KEYS:
                    desktop_input.tap(key)
            try:
                return run.collect("zoom_input", timeout=10)
            except AssertionError:
                if not round_left:
                    raise

    def test_zoom_input_reaches_the_page_and_file_drops_do_not(self):
        run = self.start("input.html")
        run.collect("ready")
        with tempfile.TemporaryDirectory() as folder, real_input.Desktop(self.display.name) as desktop_input:
            centre = desktop_input.centre(run.window)
            desktop_input.focus(run.window)
            run.collect("focused")
            desktop_input.move_pointer(*centre)
            found = self.send_zoom_input(run, desktop_input)
            desktop_input.tap("z")
            found.update(run.collect("marker_1"))

            dropped = os.path.join(folder, "dropped.txt")
            with open(dropped, "w") as file:
                file.write("a file for the page")
            source = subprocess.Popen([helper("quorix_drag_source"), "file://" + dropped], stdout=subprocess.PIPE,
                                      text=True, env={**os.environ, "DISPLAY": self.display.name})
            try:
                drop_window = desktop_input.drag(source, "Drag source", centre)
                drag_outcome = source.communicate(timeout=EXIT_TIMEOUT)[0].strip()
            finally:
                source.kill()
                source.wait()
            desktop_input.focus(run.window)
            desktop_input.tap("z")
            found.update(run.collect("marker_2"))
        status = run.close()

        with self.subTest("Ctrl with the wheel and the zoom keys reaches the page"):
            self.assertEqual(found["zoom_input"], {"keys": ["+", "-", "0", "="], "wheel": ["down", "up"]})
        with self.subTest("and zooms nothing"):
            self.assertEqual(found["marker_1"]["inner_width"], found["marker_1"]["inner_width_at_start"])
        with self.subTest("a file dropped on the window is refused before the page sees it"):
            self.assertEqual(drop_window, run.window, "the file was released over the client's window")
            self.assertEqual(drag_outcome, "refused")
            self.assertEqual(found["marker_2"]["drag_events"], [])
            self.assertEqual(found["marker_2"]["location"], f"http://127.0.0.1:{APP_PORT}/")
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())


class ZoomKeysOn(ClientTest):
    """The client with zoom keys on: Ctrl with plus, zero and the wheel zoom the page, as
    in WebView2."""

    def marker(self, run, desktop_input, number):
        desktop_input.tap("z")
        return run.collect(f"marker_{number}")[f"marker_{number}"]

    def test_keys_and_the_wheel_zoom_the_page(self):
        self.app_server.routes["/"] = Route("input.html")
        run = self.start_helper("quorix_settings_client")
        run.collect("ready")
        with real_input.Desktop(self.display.name) as desktop_input:
            desktop_input.focus(run.window)
            run.collect("focused")
            desktop_input.move_pointer(*desktop_input.centre(run.window))
            with desktop_input.held("Control_L"):
                desktop_input.tap("equal")
            zoomed_in = self.marker(run, desktop_input, 1)
            with desktop_input.held("Control_L"):
                desktop_input.tap("0")
            reset = self.marker(run, desktop_input, 2)
            with desktop_input.held("Control_L"):
                desktop_input.click(4)  # the wheel, one notch away from the user
            wheel_in = self.marker(run, desktop_input, 3)
        status = run.close()

        start = zoomed_in["inner_width_at_start"]
        with self.subTest("Ctrl with = zooms in: fewer page pixels fit"):
            self.assertLess(zoomed_in["inner_width"], start)
        with self.subTest("Ctrl with 0 goes back to 100 %"):
            self.assertEqual(reset["inner_width"], start)
        with self.subTest("Ctrl with the wheel zooms in"):
            self.assertLess(wheel_in["inner_width"], start)
        with self.subTest("closing the window by a close request"):
            self.assertEqual(status, 0, run.stderr())


class StartWithoutDisplay(unittest.TestCase):
    def test_start_up_fails_with_101_when_there_is_no_display(self):
        env = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([CLIENT], env=env, capture_output=True, text=True, timeout=EXIT_TIMEOUT)
        self.assertEqual(result.returncode, 101)
        self.assertIn("error while running the application: ", result.stderr)


def main(argv):
    global CLIENT
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    CLIENT = unreachable.CLIENT = downloads.CLIENT = permissions.CLIENT = popups.CLIENT = recovery.CLIENT = \
        os.path.abspath(argv[1])
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromModule(module)
                               for module in (sys.modules[__name__], unreachable, downloads, permissions, popups, recovery))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    # A test with several failing checks (sub-tests) counts once.
    failed = len({test.id() for test, _ in result.failures + result.errors})
    print(f"e2e: {result.testsRun - failed} passed, {failed} failed")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

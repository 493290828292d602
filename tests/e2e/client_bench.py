"""Measures the real client on a virtual display against loopback servers, next to the
smallest WebKitGTK program (minimal_web_view.cpp) loading the same page:

- the round trip of a refused bridge call over the custom protocol and over the
  web-message fallback, next to a fetch() of a tiny body from a loopback HTTP server;
- the time from process start to the front end's first painted frame (median of STARTS);
- resident memory once the page has rendered: the UI process alone, and the whole process
  tree (UI, web and network processes) as RSS and as PSS (shared pages split fairly).

usage: python3 tests/e2e/client_bench.py CLIENT MINIMAL_WEBVIEW"""

import os
import queue
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import desktop  # noqa: E402
from harness import APP_PORT, FALLBACK_POLICY, TITLE, ClientRun, TestServer  # noqa: E402

STARTS = 5
SETTLE_SECONDS = 2  # after the first frame, before memory is read


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The parent id is the second field after the parenthesised command name.
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [root]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def memory_kib(pid):
    """{"Rss": kiB, "Pss": kiB} of one process."""
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            field, _, rest = line.partition(":")
            if field in ("Rss", "Pss"):
                values[field] = int(rest.split()[0])
    return values


def measure_start(command, title, display, server, reports):
    server.routes["/"] = ("startup.html", {})
    with tempfile.TemporaryDirectory() as data_home:
        run = ClientRun(command, display, data_home, reports, title)
        _, arrived = run.collect_timed("rendered")["rendered"]
        time.sleep(SETTLE_SECONDS)
        ui = memory_kib(run.process.pid)
        tree = [memory_kib(pid) for pid in process_tree(run.process.pid)]
        status = run.close()
    if status != 0:
        raise RuntimeError(f"{command[0]} ended with status {status}")
    return {"start_ms": (arrived - run.started) * 1000, "ui_rss": ui["Rss"],
            "tree_rss": sum(m["Rss"] for m in tree), "tree_pss": sum(m["Pss"] for m in tree)}


def measure_round_trips(client, display, server, reports):
    server.routes["/"] = ("roundtrip.html", {})
    server.routes["/roundtrip-fallback"] = ("roundtrip_fallback.html", {"Content-Security-Policy": FALLBACK_POLICY})
    with tempfile.TemporaryDirectory() as data_home:
        run = ClientRun([client], display, data_home, reports)
        found = run.collect("custom_protocol", "loopback_fetch", "web_message")
        run.close()
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    client, minimal = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    reports = queue.Queue()
    server = TestServer(APP_PORT, reports)
    try:
        with desktop.VirtualDisplay() as display:
            trips = measure_round_trips(client, display, server, reports)
            starts = {"client": [], "minimal": []}
            for _ in range(STARTS):  # alternated, so both see the same machine load
                starts["client"].append(measure_start([client], TITLE, display, server, reports))
                starts["minimal"].append(
                    measure_start([minimal, f"http://127.0.0.1:{APP_PORT}/"], "Minimal", display, server, reports))
    finally:
        server.stop()

    print("| round trip (median of 11 batches of 40 calls) | ms per call |")
    print("|---|---|")
    print(f"| refused call, custom protocol | {trips['custom_protocol']:.3f} |")
    print(f"| refused call, web message | {trips['web_message']:.3f} |")
    print(f"| fetch() of 2 bytes from a loopback HTTP server | {trips['loopback_fetch']:.3f} |")
    print()
    print(f"| program (median of {STARTS} starts) | start to first frame, ms | UI process RSS, MiB "
          "| process tree RSS, MiB | process tree PSS, MiB |")
    print("|---|---|---|---|---|")
    for name, runs in starts.items():
        def median(key):
            return statistics.median(run[key] for run in runs)
        print(f"| {name} | {median('start_ms'):.0f} | {median('ui_rss') / 1024:.1f} | "
              f"{median('tree_rss') / 1024:.1f} | {median('tree_pss') / 1024:.1f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

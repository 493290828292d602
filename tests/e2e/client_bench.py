"""Measures the real client on a virtual display against loopback servers, next to the
engine's own floor: the smallest WebKitGTK program (minimal_web_view.cpp).

- Round trips (pages/roundtrip.html, roundtrip_fallback.html): a call the access check
  refuses, over the invoke endpoint and over web messages, with a small body and with
  bodies of 1 KiB, 64 KiB and 1 MiB, each next to the same page call with the same payload
  answered by `minimal_web_view --floor` (pages/floor.html): a custom scheme answered from
  memory, and a message handler that evaluates a one-line script back. The two programs
  take turns for ROUNDS rounds; each round gives 11 batches per figure.
- Start-up to the first painted frame, and resident memory once the page has rendered
  (the UI process alone, and the process tree of UI, web and network processes as RSS and
  as PSS): the client and the minimal program start in turn, STARTS times each.

Ratios are client / floor: medians over all batches (round trips) or of the per-pair ratios
(start-up, memory), with their spread, since the machine is shared and noisy.

usage: scripts/private-network python3 tests/e2e/client_bench.py CLIENT MINIMAL_WEBVIEW"""

import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import desktop  # noqa: E402
from harness import APP_PORT, FALLBACK_POLICY, TITLE, ClientRun, TestServer, start_reports  # noqa: E402

ROUNDS = 5
STARTS = 11
SETTLE_SECONDS = 2  # after the first frame, before memory is read
ROUND_TRIP_TIMEOUT = 120  # seconds for one figure's batches on a loaded machine
MINIMAL_TITLE = "Minimal"

# (report name, what is measured, goal or None, context)
ROUND_TRIPS = [
    ("invoke_small", 'refused call, invoke endpoint, body `{"value":"x"}`', 1.2, ""),
    ("message_small", 'refused call, web message, payload `{"value":"x"}`', 1.2, ""),
    ("invoke_1k", "refused call, invoke endpoint, 1 KiB body", None, ""),
    ("invoke_64k", "refused call, invoke endpoint, 64 KiB body", None, "published invoke of a desktop shell: 0.40 ms"),
    ("invoke_1m", "refused call, invoke endpoint, 1 MiB body", None, "published invoke of a desktop shell: 2.8 ms"),
    ("message_1k", "refused call, web message, 1 KiB payload", None, ""),
    ("message_64k", "refused call, web message, 64 KiB payload", None, ""),
    ("message_1m", "refused call, web message, 1 MiB payload", None, ""),
]
# (key, what is measured, unit, scale, goal)
STARTUP = [
    ("start_ms", "start to first frame", "ms", 1, 1.05),
    ("ui_rss", "UI process RSS", "MiB", 1 / 1024, 1.02),
    ("tree_rss", "process tree RSS", "MiB", 1 / 1024, 1.02),
    ("tree_pss", "process tree PSS", "MiB", 1 / 1024, 1.02),
]


def machine_state():
    with open("/proc/loadavg") as loadavg:
        load = " ".join(loadavg.read().split()[:3])
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")),
                 platform.processor())
    return f"{os.cpu_count()} hardware threads, {model}; load average {load}"


def commit():
    try:
        return subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                              check=True, cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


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


def measure_start(command, title, display, server):
    server.routes["/"] = ("startup.html", {})
    with tempfile.TemporaryDirectory() as data_home:
        run = ClientRun(command, display, data_home, start_reports(server), title)
        _, arrived = run.collect_timed("rendered")["rendered"]
        time.sleep(SETTLE_SECONDS)
        ui = memory_kib(run.process.pid)
        tree = [memory_kib(pid) for pid in process_tree(run.process.pid)]
        status = run.close()
    if status != 0:
        raise RuntimeError(f"{command[0]} ended with status {status}")
    return {"start_ms": (arrived - run.started) * 1000, "ui_rss": ui["Rss"],
            "tree_rss": sum(m["Rss"] for m in tree), "tree_pss": sum(m["Pss"] for m in tree)}


def measure_round_trips(command, title, display, server, names):
    """{report name: per-call ms of each batch} of one start of `command`."""
    server.routes["/"] = ("roundtrip.html", {})
    server.routes["/roundtrip-fallback"] = ("roundtrip_fallback.html", {"Content-Security-Policy": FALLBACK_POLICY})
    with tempfile.TemporaryDirectory() as data_home:
        run = ClientRun(command, display, data_home, start_reports(server), title)
        found = {}
        for name in names:  # one at a time, so that each has its own time limit
            found.update(run.collect(name, timeout=ROUND_TRIP_TIMEOUT))
        run.close()
    return found


def ratio_cell(ratio, spread, goal):
    verdict = "" if goal is None else f"; goal ≤{goal}x {'met' if ratio <= goal else 'missed'}"
    return f"{ratio:.2f}x ({spread}){verdict}"


def print_table(trips, starts):
    client, floor = trips["client"], trips["floor"]
    print("| figure | client | engine's floor | client / floor (spread) | context |")
    print("|---|---|---|---|---|")
    for name, label, goal, context in ROUND_TRIPS:
        client_ms = statistics.median(ms for run in client for ms in run[name])
        floor_ms = statistics.median(ms for run in floor for ms in run[name])
        rounds = [statistics.median(c[name]) / statistics.median(f[name]) for c, f in zip(client, floor)]
        spread = f"rounds {min(rounds):.2f}-{max(rounds):.2f}"
        print(f"| {label}, ms per call | {client_ms:.3f} | {floor_ms:.3f} | "
              f"{ratio_cell(client_ms / floor_ms, spread, goal)} | {context} |")
    fetch_ms = statistics.median(ms for run in client for ms in run["loopback_fetch"])
    print(f"| fetch() of 2 bytes from the loopback HTTP server (Python), ms per call | {fetch_ms:.3f} | | | |")
    for key, label, unit, scale, goal in STARTUP:
        pairs = [c[key] / m[key] for c, m in zip(starts["client"], starts["minimal"])]
        low, _, high = statistics.quantiles(pairs, n=4)
        spread = f"quartiles {low:.2f}-{high:.2f}, range {min(pairs):.2f}-{max(pairs):.2f}"
        client_value = statistics.median(run[key] for run in starts["client"]) * scale
        minimal_value = statistics.median(run[key] for run in starts["minimal"]) * scale
        print(f"| {label}, {unit} | {client_value:.1f} | {minimal_value:.1f} | "
              f"{ratio_cell(statistics.median(pairs), spread, goal)} | |")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    client, minimal = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    print(f"machine: {machine_state()}; commit {commit()}; {time.strftime('%Y-%m-%d %H:%M')}", flush=True)
    floor_url = f"http://127.0.0.1:{APP_PORT}/floor.html"
    names = [name for name, *_ in ROUND_TRIPS]
    server = TestServer(APP_PORT)
    trips = {"client": [], "floor": []}
    starts = {"client": [], "minimal": []}
    try:
        with desktop.VirtualDisplay() as display:
            # The programs take turns throughout, so that both see the same machine load.
            for _ in range(ROUNDS):
                trips["client"].append(
                    measure_round_trips([client], TITLE, display, server, names + ["loopback_fetch"]))
                trips["floor"].append(
                    measure_round_trips([minimal, "--floor", floor_url], MINIMAL_TITLE, display, server, names))
            for _ in range(STARTS):
                starts["client"].append(measure_start([client], TITLE, display, server))
                starts["minimal"].append(measure_start([minimal, f"http://127.0.0.1:{APP_PORT}/"], MINIMAL_TITLE,
                                                       display, server))
    finally:
        server.stop()

    print(f"Round trips: median over {ROUNDS} rounds of 11 batches, each program started once per round. "
          f"Start-up and memory: {STARTS} starts of each program in turn, ratios of each pair.")
    print()
    print_table(trips, starts)
    print()
    print(f"machine after the run: {machine_state()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

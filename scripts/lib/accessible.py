"""What a program on a virtual display shows in its native widgets, read as a screen reader
reads it: through the accessibility tree (AT-SPI) of one process. `AccessibilityBus` gives
the programs started under it a session D-Bus of their own, on which the accessibility bus
is started on demand; `Accessible` finds, in one process, the widgets of a role with a name
(labels, buttons, progress bars, text entries), waits for them with a time limit, and
presses a button as the user's assistive technology would.

The tree is read by a child process (this file run as a program): the accessibility
library binds itself to the first bus it sees for the life of a process, while a test
program may run several displays, each with its own bus, one after another.

usage (the reader, which prints the tree of process PID as JSON lines):
    accessible.py tree PID
    accessible.py press PID ROLE NAME"""

import json
import os
import subprocess
import sys
import time

READ_TIMEOUT = 30  # seconds for one reading of the tree, a loaded machine included
POLL = 0.3  # seconds between two readings while waiting
# Roles as the accessibility library names them (Atspi.Role nicks): what a test looks for.
LABEL = "label"
BUTTON = "push button"
PROGRESS_BAR = "progress bar"
TEXT = "text"
# The reader runs on the system's Python, where the Debian packages put the accessibility
# library's bindings, whichever Python runs the tests.
READER_PYTHON = "/usr/bin/python3"


class AccessibilityBus:
    """A session D-Bus for the life of a `with` block, on which programs started with
    `env` publish their accessibility tree. A program must not have NO_AT_BRIDGE set,
    which keeps GTK from publishing its tree."""

    def __init__(self, display_name):
        self._display_name = display_name
        self._daemon = None
        self.env = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        # The accessibility bus launcher is started by this bus on demand, with its
        # environment: the display is the one whose programs it serves.
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"], pass_fds=[write_end],
            env={**os.environ, "DISPLAY": self._display_name}, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            address = reader.readline().strip()
        if not address:
            self._stop()
            raise RuntimeError("the session D-Bus did not start")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "DISPLAY": self._display_name}
        return self

    def __exit__(self, *exc):
        self._stop()

    def _stop(self):
        # The daemon and what it started in its session (the accessibility bus and registry).
        if self._daemon is None:
            return
        import desktop  # noqa: PLC0415 (the reader, run as a program, needs no display helpers)
        desktop.stop(self._daemon)
        self._daemon = None


class Accessible:
    """The accessibility tree of the process `pid`, read over `bus`."""

    def __init__(self, bus, pid):
        self._bus = bus
        self._pid = pid

    def nodes(self):
        """Every node of the process's tree now: dicts with "role", "name", "text" (a
        label's or entry's text, else ""), "value" (a progress bar's, else None),
        "showing" (on screen) and "actions"."""
        result = self._reader("tree")
        return [json.loads(line) for line in result.stdout.splitlines() if line]

    def find(self, role, name=None, showing=True):
        """The nodes of `role` whose name (or text) is `name`, or contains it when `name`
        is a `Contains`; all of the role when `name` is None. Only those on screen unless
        `showing` is False."""
        return [node for node in self.nodes()
                if node["role"] == role and (not showing or node["showing"]) and _matches(node, name)]

    def wait_for(self, role, name=None, timeout=READ_TIMEOUT, showing=True):
        """The first node that `find` gives, once there is one; fails after `timeout`
        seconds with what the process shows of that role."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.find(role, name, showing)
            if found:
                return found[0]
            if time.monotonic() > deadline:
                seen = [node["name"] or node["text"] for node in self.nodes() if node["role"] == role]
                raise AssertionError(f"no {role} {name!r} shown within {timeout} s; the {role}s are {seen}")
            time.sleep(POLL)

    def wait_until_gone(self, role, name=None, timeout=READ_TIMEOUT):
        """Waits until no node that `find` gives is on screen; fails after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while self.find(role, name):
            if time.monotonic() > deadline:
                raise AssertionError(f"the {role} {name!r} is still shown after {timeout} s")
            time.sleep(POLL)

    def press(self, name):
        """Presses the button shown with `name` (its first action, as a screen reader's
        "activate" does); fails when there is none."""
        self.wait_for(BUTTON, name)
        result = self._reader("press", BUTTON, name)
        if result.stdout.strip() != "pressed":
            raise AssertionError(f"the button {name!r} could not be pressed: {result.stderr}")

    def _reader(self, *arguments):
        return subprocess.run([READER_PYTHON, os.path.abspath(__file__), arguments[0], str(self._pid), *arguments[1:]],
                              env={**os.environ, **self._bus.env}, capture_output=True, text=True,
                              timeout=READ_TIMEOUT, check=True)


class Contains(str):
    """A name that matches any name holding it: Contains("informe") finds "informe.csv"."""


def _matches(node, name):
    if name is None:
        return True
    shown = [node["name"], node["text"]]
    if isinstance(name, Contains):
        return any(name in text for text in shown)
    return name in shown


# The reader: runs in a process of its own, bound to the bus of its environment.

def _application(Atspi, pid):
    desktop_node = Atspi.get_desktop(0)
    for index in range(desktop_node.get_child_count()):
        application = desktop_node.get_child_at_index(index)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def _walk(node, depth=0):
    # Deep enough for any window of ours; a tree that loops on itself ends here too.
    if node is None or depth > 64:
        return
    yield node
    for index in range(node.get_child_count()):
        yield from _walk(node.get_child_at_index(index), depth + 1)


def _describe(Atspi, node):
    text = node.get_text_iface()
    value = node.get_value_iface()
    action = node.get_action_iface()
    return {
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "text": text.get_text(0, text.get_character_count()) if text is not None else "",
        "value": value.get_current_value() if value is not None else None,
        "showing": node.get_state_set().contains(Atspi.StateType.SHOWING),
        "actions": [action.get_action_name(i) for i in range(action.get_n_actions())] if action is not None else [],
    }


def _read(command, pid, role=None, name=None):
    import gi  # noqa: PLC0415 (only the reader needs the library)
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi  # noqa: PLC0415
    application = _application(Atspi, pid)
    if application is None:
        return 0  # not on the bus yet: an empty tree, and the caller waits
    for node in _walk(application):
        try:
            described = _describe(Atspi, node)
        except Exception:  # noqa: BLE001 (a widget destroyed while it is read is left out)
            continue
        if command == "tree":
            print(json.dumps(described))
        elif described["role"] == role and described["showing"] and _matches(described, name):
            node.get_action_iface().do_action(0)
            print("pressed")
            return 0
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 5) or sys.argv[1] not in ("tree", "press"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(_read(sys.argv[1], int(sys.argv[2]), *sys.argv[3:]))

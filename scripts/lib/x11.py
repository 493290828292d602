"""The few X11 requests that scripts/run and the end-to-end tests need, through libX11 (ctypes):
find a top-level window by its title, ask it to close the way a window manager does
(a WM_DELETE_WINDOW client message), which the client sees as a real close request, tell
whether a window manager runs; and real input through the XTEST extension (libXtst):
pointer moves, buttons and keys that reach the client as if they came from the devices."""

import ctypes
import ctypes.util

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]

_x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong)]
_x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
_x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

_CLIENT_MESSAGE = 33
_ANY_PROPERTY_TYPE = 0
_REVERT_TO_PARENT = 2
_CURRENT_TIME = 0

# Windows come and go while the tree is walked; Xlib's default handler would end the
# process on the resulting BadWindow errors. The failed request's result is checked instead.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER.__class__]
_x11.XSetErrorHandler(_ERROR_HANDLER)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    # XEvent is a union padded to 24 longs.
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Display:
    def __init__(self, name):
        self._display = _x11.XOpenDisplay(name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {name}")

    def close(self):
        _x11.XCloseDisplay(self._display)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self._display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            _x11.XFree(children)
        return found

    def _title(self, window):
        name = ctypes.c_char_p()
        if not _x11.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return None
        title = name.value.decode(errors="replace")
        _x11.XFree(name)
        return title

    def find_window(self, title):
        """The first window titled `title`, searched breadth-first from the root (a window
        manager, if any, puts frames between the root and the client window); or None."""
        level = [_x11.XDefaultRootWindow(self._display)]
        for _ in range(4):
            for window in level:
                if self._title(window) == title:
                    return window
            level = [child for window in level for child in self._children(window)]
        return None

    def request_close(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does when the user clicks close."""
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = _x11.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _x11.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        _x11.XSendEvent(self._display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self._display)


    def window_manager_running(self):
        """Whether a window manager has announced itself (_NET_SUPPORTING_WM_CHECK on the root)."""
        root = _x11.XDefaultRootWindow(self._display)
        atom = _x11.XInternAtom(self._display, b"_NET_SUPPORTING_WM_CHECK", 0)
        kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if _x11.XGetWindowProperty(self._display, root, atom, 0, 1, 0, _ANY_PROPERTY_TYPE, ctypes.byref(kind),
                                   ctypes.byref(size), ctypes.byref(count), ctypes.byref(after),
                                   ctypes.byref(data)) != 0:
            return False
        if data:
            _x11.XFree(data)
        return count.value > 0

    def type_keys(self, window, combination):
        """Gives `window` the keyboard focus and types `combination`, such as "ctrl+r" or
        "F5": keys held down in order, then let go in reverse, as a user does."""
        self.focus(window)
        names = [{"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}.get(name, name)
                 for name in combination.split("+")]
        for name in names:
            self.key(name, True)
        for name in reversed(names):
            self.key(name, False)

    def geometry(self, window):
        """The window's (x, y, width, height) on the screen."""
        root, depth, border = ctypes.c_ulong(), ctypes.c_uint(), ctypes.c_uint()
        x, y, width, height = ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint()
        if not _x11.XGetGeometry(self._display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                 ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
            raise RuntimeError(f"no geometry for window {window}")
        child = ctypes.c_ulong()
        _x11.XTranslateCoordinates(self._display, window, root.value, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                   ctypes.byref(child))
        return x.value, y.value, width.value, height.value

    def top_window_at_pointer(self):
        """The top-level window (a child of the root) under the pointer, or 0."""
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        coordinates = [ctypes.c_int() for _ in range(4)]
        mask = ctypes.c_uint()
        _x11.XQueryPointer(self._display, _x11.XDefaultRootWindow(self._display), ctypes.byref(root),
                           ctypes.byref(child), *[ctypes.byref(c) for c in coordinates], ctypes.byref(mask))
        return child.value

    def focus(self, window):
        """Gives the window the keyboard, as a window manager does when the user picks it."""
        _x11.XSetInputFocus(self._display, window, _REVERT_TO_PARENT, _CURRENT_TIME)
        _x11.XSync(self._display, 0)

    def move_pointer(self, x, y):
        _xtst.XTestFakeMotionEvent(self._display, -1, x, y, _CURRENT_TIME)
        _x11.XSync(self._display, 0)

    def button(self, number, pressed):
        """Presses or releases a pointer button (1 the primary, 4 and 5 the wheel up and down)."""
        _xtst.XTestFakeButtonEvent(self._display, number, 1 if pressed else 0, _CURRENT_TIME)
        _x11.XSync(self._display, 0)

    def key(self, name, pressed):
        """Presses or releases the key of the keysym `name` ("Control_L", "minus", "KP_Add")."""
        keycode = _x11.XKeysymToKeycode(self._display, _x11.XStringToKeysym(name.encode()))
        if not keycode:
            raise RuntimeError(f"no key for {name!r} in the keyboard map")
        _xtst.XTestFakeKeyEvent(self._display, keycode, 1 if pressed else 0, _CURRENT_TIME)
        _x11.XSync(self._display, 0)

"""Speaking to the X server directly through Xlib, for the things the tools
do not do: close a window as a window manager does, see the very moment a
window is mapped, and see a window's parent as the server has it."""

import ctypes
import select
import time

from programs import WINDOW_TITLE

_CLIENT_MESSAGE = 33
_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessageEvent), ("xmap", _XMapEvent),
                ("pad", ctypes.c_long * 24)]


@ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
def _ignore_x_errors(display, error):
    return 0


def library():
    """libX11, with the types of the calls used here."""
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    lib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XCreateSimpleWindow.restype = ctypes.c_ulong
    lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    lib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                               ctypes.POINTER(ctypes.c_uint)]
    # Xlib's own error handler ends the process, for instance when a window
    # goes before its name is read; these helpers take such errors in stride.
    lib.XSetErrorHandler(_ignore_x_errors)
    return lib


def open_display(lib):
    """A connection of its own to the X server named by DISPLAY; close it with XCloseDisplay."""
    display = lib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot reach the X server named by DISPLAY")
    return display


def send_delete_window(window_id):
    """Sends a window the WM_DELETE_WINDOW message of the WM_PROTOCOLS."""
    lib = library()
    display = open_display(lib)
    try:
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window_id
        event.xclient.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", False)
        event.xclient.format = 32
        event.xclient.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", False)
        event.xclient.data[1] = 0  # CurrentTime
        lib.XSendEvent(display, window_id, False, 0, ctypes.byref(event))
        lib.XFlush(display)
    finally:
        lib.XCloseDisplay(display)


def parent_of(lib, display, window):
    """The window's parent, or None when the server does not know the window."""
    root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
    if not lib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    if children:
        lib.XFree(children)
    return parent.value


class MapWatcher:
    """Watches the root window for top-level windows being mapped. Start it
    before the program, then wait_for(title) gives the monotonic time at which
    the server mapped the first window of that title."""

    def __init__(self):
        self._lib = library()
        self._display = open_display(self._lib)
        root = self._lib.XDefaultRootWindow(self._display)
        self._lib.XSelectInput(self._display, root, _SUBSTRUCTURE_NOTIFY_MASK)
        self._lib.XFlush(self._display)

    def close(self):
        if self._display:
            self._lib.XCloseDisplay(self._display)
            self._display = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _name(self, window):
        name = ctypes.c_char_p()
        if not self._lib.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return None
        text = name.value.decode("utf-8", "replace")
        self._lib.XFree(name)
        return text

    def wait_for(self, title=WINDOW_TITLE, timeout=10.0):
        """(time of the mapping, window id) of the first window of that title
        mapped since the watcher started."""
        deadline = time.monotonic() + timeout
        fd = self._lib.XConnectionNumber(self._display)
        event = _XEvent()
        while True:
            while self._lib.XPending(self._display):
                self._lib.XNextEvent(self._display, ctypes.byref(event))
                if event.type == _MAP_NOTIFY:
                    mapped_at = time.monotonic()
                    if self._name(event.xmap.window) == title:
                        return mapped_at, event.xmap.window
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no window {title!r} was mapped within {timeout} s")
            select.select([fd], [], [], left)

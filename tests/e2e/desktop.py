"""Driving the real programs on an X server, as a person would, and reading
what they show with tools we did not write.

Tests run under tools/test-display, which sets DISPLAY to a private server
with no window manager (WindowManager starts one for a test that needs it);
CHANGE_RESOLUTION_BIN_DIR names the folder holding
the built programs. Windows are found and driven with xdotool, measured with
xwininfo, read with xprop and photographed with ImageMagick.
"""

import contextlib
import ctypes
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

WINDOW_TITLE = "Change Resolution"
# In a sanitizer build, leaks inside the libraries below Qt are not ours.
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools", "lsan-qt.supp")
# A list seeks the text typed into it; keys further apart than this start a
# new search (Qt's keyboard input interval is 0.4 s).
SEARCH_RESTART = 0.6


def program_path(name):
    """The path of a built program."""
    bin_dir = os.environ.get("CHANGE_RESOLUTION_BIN_DIR")
    if not bin_dir:
        raise RuntimeError("CHANGE_RESOLUTION_BIN_DIR is not set")
    path = os.path.join(bin_dir, name)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"{path} is not a program")
    return path


def run(*command, check=True):
    """Runs a tool and returns what it printed."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def wait_until(condition, timeout=10.0, interval=0.02, what="the condition"):
    """Calls condition until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what} did not come within {timeout} s")
        time.sleep(interval)


@dataclass(frozen=True)
class Geometry:
    x: int  # the window's client area, relative to the root window
    y: int
    width: int
    height: int
    viewable: bool


@dataclass(frozen=True)
class SizeHints:
    min_size: tuple  # (width, height), or None when the program sets none
    max_size: tuple


@dataclass(frozen=True)
class MotifHints:
    """_MOTIF_WM_HINTS, by which a program asks for its frame's buttons and
    the functions a window manager offers."""

    flags: int
    functions: int
    decorations: int

    FUNCTIONS = 1
    DECORATIONS = 2
    FUNC_ALL, FUNC_RESIZE, FUNC_MOVE, FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 1, 2, 4, 8, 16, 32
    DECOR_ALL, DECOR_BORDER, DECOR_RESIZEH, DECOR_TITLE, DECOR_MENU, DECOR_MINIMIZE, DECOR_MAXIMIZE = (
        1, 2, 4, 8, 16, 32, 64)

    def allows(self, function):
        """Whether the window manager is allowed a function (FUNC_...)."""
        if not self.flags & self.FUNCTIONS:
            return True
        granted = bool(self.functions & function)
        # With FUNC_ALL set, the other bits name what is taken away.
        return not granted if self.functions & self.FUNC_ALL else granted

    def shows(self, decoration):
        """Whether the frame is asked to show a decoration (DECOR_...)."""
        if not self.flags & self.DECORATIONS:
            return True
        shown = bool(self.decorations & decoration)
        return not shown if self.decorations & self.DECOR_ALL else shown


class Window:
    """A top-level window on the X server, by its id."""

    def __init__(self, window_id):
        self.id = int(window_id)
        self._last_typed = 0.0

    def geometry(self):
        text = run("xwininfo", "-id", str(self.id))

        def field(name):
            return int(re.search(rf"{name}:\s+(-?\d+)", text).group(1))

        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                        field("Height"), "Map State: IsViewable" in text)

    def outer_geometry(self):
        """The window as it stands on the screen with its border: the corner
        outside the border, and the size with the border on both sides."""
        text = run("xwininfo", "-id", str(self.id))

        def field(name):
            return int(re.search(rf"{name}:\s+(-?\d+)", text).group(1))

        border = field("Border width")
        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                        field("Width") + 2 * border, field("Height") + 2 * border, "Map State: IsViewable" in text)

    def parent(self):
        """The window's parent, or None for the root window."""
        match = re.search(r"Parent window id: (0x[0-9a-f]+)", run("xwininfo", "-tree", "-id", str(self.id)))
        parent = int(match.group(1), 16) if match else 0
        return Window(parent) if parent else None

    def top_level(self):
        """The child of the root window that holds this window: the window
        manager's frame once it has reparented the window, else the window."""
        window, parent = self, self.parent()
        while parent is not None and parent.parent() is not None:
            window, parent = parent, parent.parent()
        return window

    def property(self, name):
        """xprop's text for one property, after its name and type; None when
        the window does not have it."""
        first, _, rest = run("xprop", "-id", str(self.id), name).partition("\n")
        if first.rstrip().endswith("not found.") or "no such atom" in first:
            return None
        _, equals, value = first.partition(" = ")
        # A property that xprop prints over several lines follows a colon.
        return (value + ("\n" + rest if rest else "")).strip() if equals else rest.strip()

    def text_property(self, name):
        """A string property such as WM_NAME or _NET_WM_NAME."""
        value = self.property(name)
        if value is None:
            return None
        match = re.fullmatch(r'"(.*)"', value.strip(), re.S)
        return match.group(1).replace('\\"', '"').replace("\\\\", "\\") if match else None

    def size_hints(self):
        text = self.property("WM_NORMAL_HINTS") or ""

        def size(kind):
            match = re.search(rf"program \w+ {kind} size: (\d+) by (\d+)", text)
            return (int(match.group(1)), int(match.group(2))) if match else None

        return SizeHints(size("minimum"), size("maximum"))

    def motif_hints(self):
        value = self.property("_MOTIF_WM_HINTS")
        if value is None:
            return None
        numbers = [int(part, 0) for part in value.split(",")]
        return MotifHints(numbers[0], numbers[1], numbers[2])

    def pid(self):
        value = self.property("_NET_WM_PID")
        return int(value) if value else None

    def has_input_focus(self):
        return int(run("xdotool", "getwindowfocus").strip()) == self.id

    def focus(self):
        """Gives the window the input focus, as a window manager does when
        it maps a window."""
        run("xdotool", "windowfocus", "--sync", str(self.id))

    def press(self, *keys):
        """Presses keys (xdotool's names: "End", "Down", "Tab", "alt+Down")
        on the keyboard, whose presses go to the window with the input focus."""
        run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        """Types text on the keyboard, key after key."""
        run("xdotool", "type", "--delay", "30", text)

    def choose_line(self, label, timeout=5.0):
        """Picks a line of the drop-down list that has the keyboard focus, by
        keys alone: opens the list (Alt+Down), types the line's label, which
        the list seeks as it is typed, and takes the line found (Return)."""
        pid = self.pid()

        def popups():
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False).split()
            return [int(window) for window in found if int(window) != self.id]

        self.press("alt+Down")
        wait_until(popups, timeout, what="the opened list")
        time.sleep(max(0.0, self._last_typed + SEARCH_RESTART - time.monotonic()))
        self.type(label)
        self._last_typed = time.monotonic()
        self.press("Return")
        wait_until(lambda: not popups(), timeout, what="the list closing")

    def click(self, x, y, button=1):
        """Clicks at a point of the window's client area."""
        run("xdotool", "mousemove", "--window", str(self.id), str(x), str(y), "click", str(button))

    def screenshot(self, path, region=None, margin=0):
        """Photographs the window, or a region (x, y, width, height) of its
        client area, as it stands on the screen, with a margin of the screen
        around it."""
        g = self.geometry()
        x, y, width, height = region if region else (0, 0, g.width, g.height)
        left, top = max(0, g.x + x - margin), max(0, g.y + y - margin)
        screenshot(path, (left, top, g.x + x + width + margin - left, g.y + y + height + margin - top))

    def settled_screenshot(self, path, region=None, margin=0, timeout=5.0):
        """A screenshot taken once the window has stopped changing: two
        pictures in a row are the same. A window that was just mapped may
        not be drawn yet."""
        previous = path + ".previous.png"
        self.screenshot(previous, region, margin)

        def settled():
            time.sleep(0.1)
            self.screenshot(path, region, margin)
            if pixels_differing(path, previous) == 0:
                return True
            os.replace(path, previous)
            return False

        wait_until(settled, timeout, interval=0, what="a still picture of the window")
        os.remove(previous)

    def close(self):
        """Asks the window to close, as a window manager's close button does:
        a WM_DELETE_WINDOW message."""
        send_delete_window(self.id)


class Program:
    """A program started for a test; a context manager that makes sure it ends."""

    def __init__(self, name="change-resolution", args=(), env=None):
        """name: a built program's name, or a path to any program."""
        path = name if os.sep in name else program_path(name)
        env = dict(os.environ if env is None else env)
        env.setdefault("LSAN_OPTIONS", f"suppressions={os.path.normpath(LEAK_SUPPRESSIONS)}")
        self.process = subprocess.Popen([path, *args], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self._output = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.output()
        return False

    def wait_for_window(self, title=WINDOW_TITLE, timeout=10.0):
        """The program's window of that title (None: any title), once it is
        mapped."""
        by_title = ["--name", f"^{re.escape(title)}$"] if title is not None else []

        def find():
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended ({self.process.returncode}) before its window appeared")
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), *by_title,
                        check=False).split()
            return Window(found[0]) if found else None

        return wait_until(find, timeout, what=f"the window {title!r}")

    def wait_for_exit(self, timeout=10.0):
        """The program's exit code, once it has ended."""
        return self.process.wait(timeout=timeout)

    def output(self):
        """(stdout, stderr) of the program, once it has ended."""
        if self._output is None:
            self._output = self.process.communicate(timeout=10)
        return self._output


def screenshot(path, region=None):
    """Photographs the screen, or a region (x, y, width, height) of it."""
    command = ["import", "-window", "root"]
    if region:
        x, y, width, height = region
        command += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    run(*command, path)


def pixels_differing(first, second):
    """How many pixels differ between two pictures of the same size."""
    result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True,
                            text=True, timeout=30)
    if result.returncode not in (0, 1):
        raise RuntimeError(f"compare failed: {result.stderr.strip()}")
    return int(float(result.stderr.split()[0]))


class Pictures:
    """A folder for a test's screenshots; kept when KEEP_SCREENSHOTS names a
    folder, else removed with the object."""

    def __init__(self):
        keep = os.environ.get("KEEP_SCREENSHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            self.folder = keep
            self._temporary = None
        else:
            self._temporary = tempfile.TemporaryDirectory(prefix="e2e-shots.")
            self.folder = self._temporary.name

    def path(self, name):
        return os.path.join(self.folder, name + ".png")


def screen_size():
    """The root window's size, as xwininfo reports it."""
    text = run("xwininfo", "-root")
    return (int(re.search(r"Width:\s+(\d+)", text).group(1)), int(re.search(r"Height:\s+(\d+)", text).group(1)))


@contextlib.contextmanager
def x_resources(lines):
    """Sets X resources (such as "Xft.dpi: 192", which desktops set for dense
    screens) for the programs started within, then puts the old ones back."""
    old = run("xrdb", "-query")
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=lines, text=True, check=True, timeout=30)
    try:
        yield
    finally:
        subprocess.run(["xrdb", "-nocpp", "-load"], input=old, text=True, check=True, timeout=30)


def park_pointer():
    """Moves the pointer to the screen's corner, so that no control shows it
    hovering."""
    run("xdotool", "mousemove", "0", "0")


# What follows speaks to the X server directly through Xlib, for the two
# things the tools above do not do: close a window as a window manager does,
# and see the very moment a window is mapped.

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


def _xlib():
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


def _open_display(lib):
    display = lib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot reach the X server named by DISPLAY")
    return display


def send_delete_window(window_id):
    """Sends a window the WM_DELETE_WINDOW message of the WM_PROTOCOLS."""
    lib = _xlib()
    display = _open_display(lib)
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


def _parent_of(lib, display, window):
    root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
    if not lib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    if children:
        lib.XFree(children)
    return parent.value


def wait_until_windows_are_framed(timeout=30.0):
    """Maps a window of its own and waits until a window manager has put it
    in a frame; the window goes when this returns."""
    lib = _xlib()
    display = _open_display(lib)
    try:
        root = lib.XDefaultRootWindow(display)
        window = lib.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
        deadline = time.monotonic() + timeout
        while True:
            # A window mapped while the manager is still starting may slip
            # past it; mapping it again asks the manager anew.
            lib.XMapWindow(display, window)
            lib.XSync(display, False)
            try:
                wait_until(lambda: _parent_of(lib, display, window) not in (None, root), 1.0, interval=0.05,
                           what="a window manager's frame")
                return
            except TimeoutError:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"a window manager's frame did not come within {timeout} s") from None
                lib.XUnmapWindow(display, window)
                lib.XSync(display, False)
    finally:
        lib.XCloseDisplay(display)


class WindowManager:
    """twm, a small window manager, on the test display while the object
    lives: windows get frames and title bars, as on a desktop."""

    # Windows that ask for no place are placed at once, instead of waiting
    # for a person to place them with the pointer. twm's own fonts come from
    # font packages that a machine may lack, and without them it will not
    # start; "fixed" is built into the X server.
    CONFIG = "RandomPlacement\n" + "".join(
        f'{kind}Font "fixed"\n' for kind in ("Title", "Resize", "Menu", "Icon", "IconManager"))

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="e2e-twm.")
        config = os.path.join(self._folder.name, "twmrc")
        with open(config, "w") as file:
            file.write(self.CONFIG)
        if shutil.which("twm") is None:
            raise RuntimeError("twm is missing; tools/install-deps --test installs it")
        # twm reports each font set it lacks, at length.
        self.process = subprocess.Popen(["twm", "-f", config], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until_windows_are_framed()
        except BaseException:
            self.close()
            raise
        if self.process.poll() is not None:
            self.close()
            raise RuntimeError(f"twm ended ({self.process.returncode}) as it started")

    def close(self):
        """Stops the window manager, by its process id."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class MapWatcher:
    """Watches the root window for top-level windows being mapped. Start it
    before the program, then wait_for(title) gives the monotonic time at which
    the server mapped the first window of that title."""

    def __init__(self):
        self._lib = _xlib()
        self._display = _open_display(self._lib)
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

"""Top-level windows on the X server, driven as a person would: found and
driven with xdotool, measured with xwininfo and read with xprop. The root
window's size and the pointer's place are here too."""

import os
import re
import time
from dataclasses import dataclass

from pictures import colour_count, pixels_differing, screenshot
from programs import run, wait_until
from xlib import send_delete_window

# A list seeks the text typed into it; keys further apart than this start a
# new search (Qt's keyboard input interval is 0.4 s).
SEARCH_RESTART = 0.6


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

    def settled_screenshot(self, path, region=None, margin=0, timeout=10.0):
        """A screenshot taken once the window is drawn and has stopped
        changing. A window that was just mapped may not be drawn yet, and is
        then one colour, black or its background, in every picture: so first
        the whole window must show more than one colour, then two pictures
        in a row must be the same."""
        deadline = time.monotonic() + timeout
        whole = path + ".whole.png"

        def drawn():
            self.screenshot(whole)
            return colour_count(whole) > 1

        wait_until(drawn, timeout, interval=0.05, what="the window drawn, in more than one colour")
        os.remove(whole)
        previous = path + ".previous.png"
        self.screenshot(previous, region, margin)

        def settled():
            time.sleep(0.1)
            self.screenshot(path, region, margin)
            if pixels_differing(path, previous) == 0:
                return True
            os.replace(path, previous)
            return False

        wait_until(settled, max(1.0, deadline - time.monotonic()), interval=0,
                   what="a still picture of the window")
        os.remove(previous)

    def close(self):
        """Asks the window to close, as a window manager's close button does:
        a WM_DELETE_WINDOW message."""
        send_delete_window(self.id)


def screen_size():
    """The root window's size, as xwininfo reports it."""
    text = run("xwininfo", "-root")
    return (int(re.search(r"Width:\s+(\d+)", text).group(1)), int(re.search(r"Height:\s+(\d+)", text).group(1)))


def park_pointer():
    """Moves the pointer to the screen's corner, so that no control shows it
    hovering."""
    run("xdotool", "mousemove", "0", "0")

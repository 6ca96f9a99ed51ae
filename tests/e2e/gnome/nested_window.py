"""The real window on a nested GNOME compositor (mutter, or GNOME Shell on
it), seen through pictures of the compositor's own X window and driven with
keys pressed on the X server the compositor is nested on: the compositor hands
them to the focused window as a Wayland keyboard would. Pictures are kept
where KEEP_SCREENSHOTS names a folder."""

import re
import subprocess

import desktop


def compositor_window():
    """The nested compositor's X window: (id, x, y, width, height)."""
    tree = desktop.run("xwininfo", "-root", "-tree")
    match = re.search(r"^\s+(0x[0-9a-f]+) \"(?:mutter|gnome-shell)\": \([^)\n]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)",
                      tree, re.M)
    if not match:
        raise RuntimeError("the nested compositor's window is not on the X server")
    window, width, height, x, y = match.groups()
    return int(window, 16), int(x), int(y), int(width), int(height)


def dump(window):
    """The X window as xwd dumps it."""
    return subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True, check=True, timeout=30).stdout


def leave_overview():
    """GNOME Shell starts in its overview, which a person leaves with Escape
    before anything else; waits until the desktop is still."""
    window, x, y, _, _ = compositor_window()
    desktop.run("xdotool", "mousemove", str(x + 500), str(y + 500))
    desktop.run("xdotool", "windowfocus", "--sync", str(window))
    desktop.run("xdotool", "key", "Escape")
    shots = [None]

    def still():
        shot = dump(window)
        same = shot == shots[0]
        shots[0] = shot
        return same

    desktop.wait_until(still, timeout=15, interval=0.3, what="the desktop out of its overview")


class NestedWindow:
    """A mixin for a test case: self.pictures is a desktop.Pictures."""

    def shoot(self, name=None):
        """The compositor's window as xwd dumps it, and saved as a picture
        when named. (ImageMagick's import takes seconds per picture of it.)"""
        shot = dump(compositor_window()[0])
        if name:
            subprocess.run(["convert", "xwd:-", self.pictures.path(name)], input=shot, check=True, timeout=30)
        return shot

    def open_window(self, env):
        """Starts the program with env, waits until its window is drawn and
        still, and gives the compositor the keyboard."""
        empty = self.shoot()
        self.program = desktop.Program(env=env)
        self.addCleanup(self.program.__exit__, None, None, None)
        previous = [empty]

        def drawn_and_still():
            if self.program.process.poll() is not None:
                raise RuntimeError(f"the program ended: {self.program.output()[1]}")
            shown = self.shoot()
            still = shown != empty and shown == previous[0]
            previous[0] = shown
            return still

        desktop.wait_until(drawn_and_still, timeout=15, interval=0.1, what="the window on the compositor")
        self.shoot("window")
        self.focus_compositor()

    def focus_compositor(self):
        """Gives the compositor's X window the keyboard; a mode change
        reconfigures that window, and the X server may take the focus away."""
        window, x, y, _, _ = compositor_window()
        desktop.run("xdotool", "mousemove", str(x + 500), str(y + 500))
        desktop.run("xdotool", "windowfocus", "--sync", str(window))

    def press(self, *keys):
        desktop.run("xdotool", "key", "--delay", "50", *keys)

    def pick_line_and_change(self, line):
        """Picks line `line` of the focused list with Home and Down, then
        moves to "Change" with Tab and presses it with the space bar."""
        self.press("Home", *["Down"] * line)
        self.press("Tab", "space")

    def close_window(self):
        self.focus_compositor()
        self.press("alt+F4")
        self.assertEqual(self.program.wait_for_exit(), 0)

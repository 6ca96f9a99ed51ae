"""The real window as a Wayland client of GNOME's compositor, nested on the
test X server with two dummy monitors: a line picked with the keyboard and
"Change" pressed switch the default monitor to that line's mode, as gdbus,
wayland-info and the monitors.xml GNOME stores tell.

The window runs under Qt's Wayland platform, as it would on a GNOME Wayland
desktop. xdotool cannot reach a Wayland client, but it can press keys on the
X server that the nested compositor reads its keyboard from: the compositor
hands them to the focused window as a Wayland keyboard would. The window is
seen through pictures of the compositor's own X window (kept where
KEEP_SCREENSHOTS names a folder)."""

import os
import re
import subprocess
import unittest

import desktop
import gnome_session as gnome
from gnome_session import DEFAULT, OTHER, START_MODE


def compositor_window():
    """The nested compositor's X window: (id, x, y, width, height)."""
    tree = desktop.run("xwininfo", "-root", "-tree")
    match = re.search(r"^\s+(0x[0-9a-f]+) \"mutter\": \([^)\n]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", tree, re.M)
    if not match:
        raise RuntimeError("the nested compositor's window is not on the X server")
    window, width, height, x, y = match.groups()
    return int(window, 16), int(x), int(y), int(width), int(height)


class ChangeOnGnomeWayland(unittest.TestCase):
    def setUp(self):
        if gnome.current_mode()["id"] != START_MODE:
            gnome.set_modes(START_MODE)
        self.pictures = desktop.Pictures()

    def shoot(self, name=None):
        """The compositor's window as xwd dumps it, and saved as a picture
        when named. (ImageMagick's import takes seconds per picture of it.)"""
        window = compositor_window()[0]
        dump = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True, check=True,
                              timeout=30).stdout
        if name:
            subprocess.run(["convert", "xwd:-", self.pictures.path(name)], input=dump, check=True, timeout=30)
        return dump

    def open_window(self):
        """Starts the program under Wayland, waits until its window is drawn
        and still, and gives the compositor the keyboard."""
        env = dict(os.environ, QT_QPA_PLATFORM="wayland")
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

    def test_each_line_sets_the_first_mode_with_its_label_and_gnome_stores_it(self):
        modes = gnome.current_state()["monitors"][DEFAULT]
        for line, mode in enumerate(modes):
            wanted = next(m for m in modes if gnome.label(m) == gnome.label(mode))
            with self.subTest(line=line, label=gnome.label(mode)):
                gnome.set_modes("800x600@60.000" if wanted["id"] == START_MODE else START_MODE)
                self.open_window()

                self.pick_line_and_change(line)

                gnome.await_mode(wanted["id"])
                self.assertEqual(gnome.await_stored(wanted["id"]), wanted["id"])
                state = gnome.current_state()
                self.assertEqual(gnome.current_mode(OTHER, state)["id"], START_MODE)
                self.assertEqual(gnome.logical_of(OTHER, state)["x"], wanted["width"])
                self.assertIn((0, 0, wanted["width"], wanted["height"], round(wanted["milli_hz"] / 1000, 3)),
                              gnome.wayland_outputs())
                self.close_window()

    def test_of_the_two_lines_that_share_a_label_the_second_sets_the_first_mode(self):
        modes = gnome.current_state()["monitors"][DEFAULT]
        pair = [i for i, m in enumerate(modes) if gnome.label(m) == "1024x768, 32 Bits, 60 Hz"]
        self.assertEqual([modes[i]["id"] for i in pair], ["1024x768@59.940", "1024x768@60.000"])
        self.open_window()

        self.pick_line_and_change(pair[1])

        gnome.await_mode("1024x768@59.940")
        self.close_window()


if __name__ == "__main__":
    unittest.main(verbosity=2)

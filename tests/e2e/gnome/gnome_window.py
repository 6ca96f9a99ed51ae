"""The real window as a Wayland client of GNOME's compositor, nested on the
test X server with two dummy monitors: a line picked with the keyboard and
"Change" pressed switch the default monitor to that line's mode, as gdbus,
wayland-info and the monitors.xml GNOME stores tell.

The window runs under Qt's Wayland platform, as it would on a GNOME Wayland
desktop. xdotool cannot reach a Wayland client, but it can press keys on the
X server that the nested compositor reads its keyboard from (nested_window)."""

import os
import unittest

import desktop
import gnome_session as gnome
from gnome_session import DEFAULT, OTHER, START_MODE
from nested_window import NestedWindow


class ChangeOnGnomeWayland(NestedWindow, unittest.TestCase):
    def setUp(self):
        if gnome.current_mode()["id"] != START_MODE:
            gnome.set_modes(START_MODE)
        self.pictures = desktop.Pictures()

    def open_window(self):
        super().open_window(dict(os.environ, QT_QPA_PLATFORM="wayland"))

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
